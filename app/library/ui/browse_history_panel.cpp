/*
 * Shows the controller's history entries as rows of fixed height and holds the scroll position
 * steady while the list changes underneath. Entries flow one way: the controller announces a
 * change, showEntries hands the new list to the row model, and the delegate paints each row from
 * the record it finds there. Taps and the clear button go the other way, to the controller, and do
 * not edit the rows themselves. The controller is held through a guarded pointer, so the handlers
 * check it before they use it.
 */
#include "app/library/ui/browse_history_panel.h"

#include "app/library/browse_history_controller.h"
#include "app/widgets/fitted_label.h"
#include "app/widgets/panel_title_bar.h"
#include "app/widgets/record_list_view.h"
#include "app/widgets/text_styles.h"

#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// The prefix keeps an addendum apart from the main number: addendum 12 reads 附12, the ordinary one
// 12. The painted row and the model's row text both take it from here.
QString numberText(const HistoryEntry& entry)
{
    return (entry.isAddendum ? QStringLiteral("附") : QString()) + QString::number(entry.no);
}

// One score's entry, whenever it was viewed.
bool sameEntry(const HistoryEntry& a, const HistoryEntry& b)
{
    // Title and time text stay out of the comparison, so a score viewed again still matches the
    // row it already has when showEntries passes the new list to updateRecords.
    return a.bookName == b.bookName && a.no == b.no && a.multiTag == b.multiTag &&
           a.isAddendum == b.isAddendum;
}

// One entry: its number, then the title (scaled down to fit) over the book name and the time of
// viewing.
class HistoryRowDelegate : public RecordRowDelegate
{
public:
    HistoryRowDelegate(HistoryRowModel* model, QObject* parent)
        : RecordRowDelegate(BrowseHistoryPanel::kRowHeight, parent), m_model(model)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const HistoryEntry* entry = m_model->recordAt(index);
        if (!entry)
            return;
        painter->save();
        paintPressed(painter, option, index);
        const QRect row = option.rect;
        const QColor text = option.palette.color(QPalette::WindowText);
        painter->setPen(text);
        painter->setFont(TextStyles::font(16, true));
        painter->drawText(QRect(row.left() + 6, row.top(), kNumberWidth, row.height()), Qt::AlignCenter,
                          numberText(*entry));
        // The text starts 64 pixels into the row (6 + 52 + 6) and stops 10 before its right edge,
        // so a row 300 wide leaves 226. QRect::right() is the last pixel inside, hence the + 1;
        // the floor of zero keeps a very narrow row from giving a negative width.
        const int left = row.left() + 6 + kNumberWidth + 6;
        const int width = std::max(0, row.right() + 1 - 10 - left);
        const QFont base = TextStyles::font(16);
        QFont title = base;
        title.setPixelSize(FittedLabel::fittingPixelSize(base, entry->title, width));
        const QFont small = TextStyles::font(12);
        // Measured on the unscaled font, so a title that was shrunk to fit leaves the second line
        // at the same height as in the other rows.
        const int titleHeight = QFontMetrics(base).height();
        const int smallHeight = QFontMetrics(small).height();
        // Both lines and the 2 pixels between them are centred as one block: heights of 22 and 16
        // in a row of 54 leave 14, so the block starts 7 down.
        int top = row.top() + (row.height() - titleHeight - 2 - smallHeight) / 2;
        painter->setFont(title);
        painter->drawText(QRect(left, top, width, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          entry->title);
        top += titleHeight + 2;
        painter->setFont(small);
        // The time keeps its full width; the book name gets the rest less a gap of 6 and is elided
        // when it does not fit.
        const int timeWidth = QFontMetrics(small).horizontalAdvance(entry->timeText);
        const int bookWidth = std::max(0, width - timeWidth - 6);
        painter->drawText(QRect(left, top, bookWidth, smallHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(small).elidedText(entry->bookName, Qt::ElideRight, bookWidth));
        painter->setPen(QColor(0x9E, 0x9E, 0x9E));
        painter->drawText(QRect(left + width - timeWidth, top, timeWidth, smallHeight),
                          Qt::AlignLeft | Qt::AlignVCenter, entry->timeText);
        painter->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), QColor(0x9E, 0x9E, 0x9E, 60));
        painter->restore();
    }

private:
    static constexpr int kNumberWidth = 52;
    HistoryRowModel* m_model;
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

    m_model = new HistoryRowModel(
        [](const HistoryEntry& entry) {
            return numberText(entry) + QLatin1Char(' ') + entry.title + QLatin1Char('\n') + entry.bookName +
                   QLatin1Char(' ') + entry.timeText;
        },
        this);
    m_rows = new RecordListView(this);
    m_rows->setObjectName(QStringLiteral("historyRows"));
    m_rows->setLongPressMillis(0);
    m_rows->viewport()->setCursor(Qt::PointingHandCursor);
    m_rows->setItemDelegate(new HistoryRowDelegate(m_model, m_rows));
    m_rows->setModel(m_model);
    connect(m_rows, &RecordListView::rowTapped, this, [this](int row, const QPoint&) {
        if (!m_controller || row < 0 || row >= m_model->rowCount())
            return;
        // Copied first: opening the score records it, which moves its entry to the front.
        const HistoryEntry entry = m_model->record(row);
        m_controller->openEntry(entry);
    });
    column->addWidget(m_rows, 1);
    // The signal covers later changes only; the first fill is the direct call below.
    if (m_controller)
        connect(m_controller, &BrowseHistoryController::entriesChanged, this,
                &BrowseHistoryPanel::showEntries);
    showEntries();
}

void BrowseHistoryPanel::clearAll()
{
    if (m_controller)
        m_controller->clearHistory();
}

int BrowseHistoryPanel::rowCount() const
{
    return m_model->rowCount();
}

void BrowseHistoryPanel::showEntries()
{
    QScrollBar* scroll = m_rows->verticalScrollBar();
    // Read before the update, which may itself move the scroll bar. An offset of 170 gives top row
    // 170 / 54 = 3.
    const int before = scroll->value();
    const int top = before / kRowHeight;
    const auto update =
        m_model->updateRecords(m_controller ? m_controller->entries() : QList<HistoryEntry>(), sameEntry);
    if (before <= 0)
        return;
    // A score viewed now comes to the front, above the rows in sight; the view moves with them so
    // they stay where the user saw them.
    int shift = 0;
    // With a move to the front, rows above the entry's old place slide down by one: for removed =
    // 8 and top = 3, 3 < 7 gives a shift of 1, while a top row of 7 or more stays put. Without a
    // move, only a change that ends at or above the top row counts, and it shifts by the rows
    // gained or lost.
    if (update.moved && update.first == 0)
        shift = top < update.removed - 1 ? 1 : 0;
    else if (!update.moved && update.first + std::max(update.removed, update.inserted) <= top)
        shift = update.inserted - update.removed;
    if (shift != 0) {
        // The scroll range must cover the new rows first, because setValue clamps to the range it
        // finds.
        m_rows->doItemsLayout();
        scroll->setValue(before + shift * kRowHeight);
    }
}

void BrowseHistoryPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}
