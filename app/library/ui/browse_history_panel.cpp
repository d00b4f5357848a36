#include "app/library/ui/browse_history_panel.h"

#include "app/library/browse_history_controller.h"
#include "app/widgets/fitted_label.h"
#include "app/widgets/panel_title_bar.h"
#include "app/widgets/row_list.h"
#include "app/widgets/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// One entry: its number, then the title over the book name and the time of viewing.
class HistoryRow : public QWidget
{
public:
    HistoryRow(const HistoryEntry& entry, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("historyRow"));
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(6, 6, 10, 6);
        auto* number = new QLabel(
            (entry.isAddendum ? QStringLiteral("附") : QString()) + QString::number(entry.no), this);
        number->setObjectName(QStringLiteral("historyNumber"));
        number->setFont(TextStyles::font(16, true));
        number->setMinimumWidth(52);
        number->setAlignment(Qt::AlignCenter);
        row->addWidget(number);
        auto* column = new QVBoxLayout();
        column->setSpacing(2);
        auto* title = new FittedLabel(entry.title, this);
        title->setBaseFont(TextStyles::font(16));
        column->addWidget(title);
        auto* line = new QHBoxLayout();
        auto* book = new QLabel(entry.bookName, this);
        book->setFont(TextStyles::font(12));
        auto* time = new QLabel(entry.timeText, this);
        time->setFont(TextStyles::font(12));
        time->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
        line->addWidget(book, 1);
        line->addWidget(time);
        column->addLayout(line);
        row->addLayout(column, 1);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(0x9E, 0x9E, 0x9E, 60));
    }

private:
    std::function<void()> m_onTap;
};
} // namespace

BrowseHistoryPanel::BrowseHistoryPanel(BrowseHistoryController* controller, std::function<void()> onClose,
                                       QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("BrowseHistoryPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new PanelTitleBar(QStringLiteral("浏览记录"), std::move(onClose), this);
    bar->followTheme(m_controller);
    auto* clear = bar->addTextButton(QStringLiteral("清空"), QStringLiteral("clearHistory"));
    connect(clear, &QPushButton::clicked, this, &BrowseHistoryPanel::clearAll);
    column->addWidget(bar);

    m_rows = new RowList(this);
    column->addWidget(m_rows, 1);
    if (m_controller) {
        connect(m_controller, &BrowseHistoryController::entriesChanged, this, &BrowseHistoryPanel::rebuild);
    }
    rebuild();
}

void BrowseHistoryPanel::clearAll()
{
    if (m_controller)
        m_controller->clearHistory();
}

int BrowseHistoryPanel::rowCount() const
{
    return m_rows->rowCount();
}

QWidget* BrowseHistoryPanel::row(int index) const
{
    return m_rows->row(index);
}

void BrowseHistoryPanel::rebuild()
{
    m_rows->clearRows();
    if (!m_controller)
        return;
    QPointer<BrowseHistoryController> controller = m_controller;
    for (const auto& entry : m_controller->entries()) {
        auto* row = new HistoryRow(
            entry,
            [controller, entry]() {
                if (controller)
                    controller->openEntry(entry);
            },
            this);
        m_rows->addRow(row);
    }
}

void BrowseHistoryPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}
