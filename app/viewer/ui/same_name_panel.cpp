#include "app/viewer/ui/same_name_panel.h"

#include "app/core/registry.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/icon_glyphs.h"
#include "app/widgets/panel_title_bar.h"
#include "app/widgets/row_list.h"
#include "app/widgets/text_styles.h"
#include "app/viewer/same_name_panel_controller.h"
#include "app/viewer/ui/score_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QToolButton* stepButton(int glyph, const QString& tooltip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(AppIcons::glyph(glyph));
    button->setFont(AppIcons::font(24));
    button->setToolTip(tooltip);
    button->setObjectName(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { color: white; border: none; padding: 4px; }"
                                         "QToolButton:hover { background: rgba(255,255,255,0.18); }"));
    return button;
}
} // namespace

SameNamePanel::SameNamePanel(std::function<void()> onClose, std::function<void(const SongPtr&)> onPick,
                             QWidget* parent)
    : QWidget(parent), m_onPick(std::move(onPick))
{
    setObjectName(QStringLiteral("SameNamePanel"));
    m_controller = Registry::putInstance<SameNamePanelController>(new SameNamePanelController());
    m_selection = new ScoreSelection(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new PanelTitleBar(QString(), onClose, this);
    bar->setObjectName(QStringLiteral("panelBar"));
    bar->layout()->setContentsMargins(0, 0, 0, 0);
    bar->layout()->setSpacing(0);
    bar->followTheme(m_controller);
    m_title = bar->titleLabel();
    m_title->setObjectName(QStringLiteral("panelTitle"));
    auto* previous = stepButton(IconGlyphs::kPrevious, QStringLiteral("上一首"), bar);
    auto* next = stepButton(IconGlyphs::kNext, QStringLiteral("下一首"), bar);
    bar->addBarWidget(previous);
    bar->addBarWidget(next);
    column->addWidget(bar);

    m_rows = new RowList(this);
    column->addWidget(m_rows, 1);

    QPointer<SameNamePanelController> controller(m_controller);
    connect(previous, &QToolButton::clicked, this, [controller]() {
        if (controller)
            controller->step(false);
    });
    connect(next, &QToolButton::clicked, this, [controller]() {
        if (controller)
            controller->step(true);
    });
    connect(m_controller, &SameNamePanelController::titleTextChanged, this,
            [this]() { m_title->setText(m_controller->titleText()); });
    connect(m_controller, &SameNamePanelController::listChanged, this, &SameNamePanel::rebuildRows);
    connect(m_controller, &SameNamePanelController::selectionChanged, this,
            [this]() { m_selection->setCurrent(m_controller->selection()); });
}

SameNamePanel::~SameNamePanel()
{
    Registry::remove<SameNamePanelController>();
}

int SameNamePanel::rowCount() const
{
    return m_rows->rowCount();
}

void SameNamePanel::rebuildRows()
{
    m_rows->clearRows();
    for (const auto& song : m_controller->list())
        m_rows->addRow(new ScoreRow(song, ScoreRowMode::book, m_selection, m_onPick, 0, this));
    m_selection->setCurrent(m_controller->selection());
}

void SameNamePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}
