/*
 * Connects a list of songs, its title and two step buttons to a controller that the panel creates
 * and registers. Data comes in through the controller's signals, which set the title, the records
 * and the marked row. A tap goes the other way: it marks the row and hands the song to the pick
 * callback. The step buttons talk to the controller alone.
 */
#include "app/viewer/ui/same_name_panel.h"

#include "app/core/registry.h"
#include "app/viewer/same_name_panel_controller.h"
#include "app/viewer/ui/score_row.h"
#include "app/viewer/ui/score_row_delegate.h"
#include "app/widgets/label_button.h"
#include "app/widgets/panel_title_bar.h"
#include "app/widgets/record_list_model.h"
#include "app/widgets/record_list_view.h"
#include "app/widgets/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

SameNamePanel::SameNamePanel(std::function<void()> onClose, std::function<void(const SongPtr&)> onPick,
                             QWidget* parent)
    : QWidget(parent), m_onPick(std::move(onPick))
{
    setObjectName(QStringLiteral("SameNamePanel"));
    // Registered under its type for as long as the panel lives; the destructor removes it again.
    m_controller = Registry::putInstance<SameNamePanelController>(new SameNamePanelController());
    m_selection = new ScoreSelection(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new PanelTitleBar(QStringLiteral("同名诗歌"), onClose, this);
    bar->setObjectName(QStringLiteral("panelBar"));
    bar->followTheme(m_controller);
    column->addWidget(bar);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("panelTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setContentsMargins(5, 5, 5, 5);
    TextStyles::size16.applyTo(m_title);
    column->addWidget(m_title);

    // The model is made before the delegate that knows the row texts, so the lambda looks
    // m_delegate up at call time and answers an empty text until it is there.
    m_rows = new RecordListModel<SongPtr>(
        [this](const SongPtr& song) { return m_delegate ? m_delegate->rowText(song) : QString(); }, this);
    m_list = new RecordListView(this);
    m_list->setObjectName(QStringLiteral("sameNameList"));
    m_list->viewport()->setBackgroundRole(QPalette::Window);
    // A row has no menu: a long press is a tap.
    m_list->setLongPressMillis(0);
    m_list->setModel(m_rows);
    m_delegate = new ScoreRowDelegate(ScoreRowMode::book, m_selection, 0, m_list);
    connect(m_list, &RecordListView::rowTapped, this, [this](int row, const QPoint&) {
        // Showing the score reloads this list: the row's score is held before.
        const SongPtr song = m_rows->record(row);
        // The callback is copied as well, so the call does not depend on the panel's member while
        // it runs.
        const auto onPick = m_onPick;
        m_selection->setCurrent(song);
        if (onPick)
            onPick(song);
    });
    column->addWidget(m_list, 1);

    // The panel's own paging through the current score's book; the score on screen stays.
    QPointer<SameNamePanelController> controller(m_controller);
    auto* steps = new QWidget(this);
    steps->setObjectName(QStringLiteral("stepBar"));
    steps->setFixedHeight(LabelButton::kDefaultHeight);
    auto* stepRow = new QHBoxLayout(steps);
    stepRow->setContentsMargins(0, 0, 0, 0);
    stepRow->setSpacing(0);
    const std::pair<QString, bool> labels[] = {{QStringLiteral("上一首"), false},
                                               {QStringLiteral("下一首"), true}};
    for (const auto& [label, forward] : labels) {
        // A C++17 lambda cannot capture a structured binding, so the direction goes through a
        // plain variable.
        const bool ahead = forward;
        auto* button = new LabelButton(
            m_controller,
            [controller, ahead]() {
                // The destructor removes the controller before Qt destroys the child buttons, so
                // the pointer is a guarded one and a click without a controller does nothing.
                if (controller)
                    controller->step(ahead);
            },
            label, {}, steps);
        button->setObjectName(label);
        stepRow->addWidget(button, 1);
    }
    column->addWidget(steps);

    // Title and rows are filled by these signals alone; the constructor reads neither from the
    // controller.
    connect(m_controller, &SameNamePanelController::titleTextChanged, this,
            [this]() { m_title->setText(m_controller->titleText()); });
    connect(m_controller, &SameNamePanelController::listChanged, this, &SameNamePanel::rebuildRows);
    // The book names and the selected row's line are drawn in the theme colour.
    connect(m_controller, &BaseController::themeColorChanged, m_list->viewport(),
            qOverload<>(&QWidget::update));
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

bool SameNamePanel::isSelectedRow(int row) const
{
    // The range is checked first, so -1 or a row past the end answers false and does not reach
    // record().
    return row >= 0 && row < m_rows->rowCount() && m_rows->record(row) == m_selection->current();
}

// Takes the selection along with the records, so the marked row fits the new list even when no
// selectionChanged follows.
void SameNamePanel::rebuildRows()
{
    m_rows->setRecords(m_controller->list());
    m_selection->setCurrent(m_controller->selection());
}

void SameNamePanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Songs may have been downloaded or deleted while the panel was away.
    m_delegate->forgetAvailability();
}

// A child widget does not fill its background by default, and the parent would show through.
void SameNamePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}
