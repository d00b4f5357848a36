/*
 * Shows a list whose rows are painted by a delegate, except for the chosen one, which may be a
 * live widget. The delegate stores no texts: it asks the list's text function at each measuring
 * and each painting, so a row shows what the record holds at that moment. setChosen swaps the
 * chosen row and its widget, lays the list out again and then corrects the scroll position. Since
 * row heights depend on the texts, a data change asks for a new layout too.
 */
#include "app/transfer/ui/upload_row_list.h"

#include "app/core/theme_colors.h"

#include <QPainter>
#include <QScrollBar>

class UploadRowDelegate : public QStyledItemDelegate
{
public:
    explicit UploadRowDelegate(UploadRowList* list) : QStyledItemDelegate(list), m_list(list) {}

    // With margins of 6 above and below, a spacing of 4 and a font 16 high, a row takes 28 with
    // one line and 48 with two. The test for a second line has to stay the same as in paint, or
    // the line would be cut off or leave a gap.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The widget pointer turns null when the widget is deleted; the row is then measured from
        // its texts again.
        if (index == m_list->m_chosen && m_list->m_chosenWidget)
            return QSize(option.rect.width(), m_list->m_chosenWidget->sizeHint().height());
        const UploadRowText text = m_list->m_textOf(index.row());
        const int line = QFontMetrics(m_list->font()).height();
        int height = m_list->m_margins.top() + line + m_list->m_margins.bottom();
        if (!(text.detail + text.detailMark).trimmed().isEmpty())
            height += m_list->m_lineSpacing + line;
        return QSize(option.rect.width(), height);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool chosen = index == m_list->m_chosen;
        // The chosen row's own widget lies over it and paints it.
        if (chosen && m_list->m_chosenWidget)
            return;
        const QRect row = option.rect;
        painter->save();
        if (chosen)
            painter->fillRect(row, m_list->m_chosenColour.isValid() ? m_list->m_chosenColour
                                                                    : themePrimaryColor().lighter(185));
        const UploadRowText text = m_list->m_textOf(index.row());
        const QRect inner = row.marginsRemoved(m_list->m_margins);
        QFont font = m_list->font();
        const QFontMetrics metrics(font);
        const int line = metrics.height();
        const QPalette& palette = m_list->palette();

        QRect title(inner.left(), inner.top(), inner.width(), line);
        if (!text.mark.isEmpty()) {
            // QRect::right() is the last column inside the rectangle, hence the + 1. With inner
            // from 8 to 207 and a mark 40 wide, the mark covers 168 to 207 and the title ends at
            // 161, six pixels short of it.
            const int markWidth = metrics.horizontalAdvance(text.mark);
            painter->setFont(font);
            painter->setPen(Qt::red);
            painter->drawText(QRect(inner.right() + 1 - markWidth, title.top(), markWidth, line),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text.mark);
            title.setRight(inner.right() - markWidth - 6);
        }
        QFont titleFont = font;
        titleFont.setBold(text.titleBold);
        painter->setFont(titleFont);
        painter->setPen(palette.color(QPalette::WindowText));
        // Shortened with the metrics of the font it is drawn in, as bold text needs more room than
        // plain.
        painter->drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          QFontMetrics(titleFont).elidedText(text.title, Qt::ElideRight, title.width()));

        if (!(text.detail + text.detailMark).trimmed().isEmpty()) {
            painter->setFont(font);
            QRect detail(inner.left(), title.bottom() + 1 + m_list->m_lineSpacing, inner.width(), line);
            painter->setPen(text.detailColour.isValid() ? text.detailColour
                                                        : palette.color(QPalette::WindowText));
            const QString shown = metrics.elidedText(text.detail, Qt::ElideRight, detail.width());
            painter->drawText(detail, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
            if (!text.detailMark.isEmpty()) {
                // The red text starts where the detail ends as shown, shortened or not, and has
                // the rest of the line.
                detail.setLeft(detail.left() + metrics.horizontalAdvance(shown));
                painter->setPen(Qt::red);
                painter->drawText(detail, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                                  text.detailMark);
            }
        }
        painter->restore();
    }

private:
    UploadRowList* m_list;
};

UploadRowList::UploadRowList(QMargins margins, int lineSpacing, TextOf textOf, QWidget* parent)
    : RecordListView(parent), m_textOf(std::move(textOf)), m_margins(margins), m_lineSpacing(lineSpacing)
{
    // The chosen row is taller than the others.
    setUniformItemSizes(false);
    setLongPressMillis(0);
    // The view doesn't own its delegate; the list being the delegate's parent is what frees it.
    setItemDelegate(new UploadRowDelegate(this));
}

// Takes over the widget: it is either set on the row or, when the row doesn't exist, deleted. A
// row of -1 or past the end clears the choice.
void UploadRowList::setChosen(int row, QWidget* widget)
{
    const QModelIndex chosen =
        model() && row >= 0 && row < model()->rowCount() ? model()->index(row, 0) : QModelIndex();
    // The row just tapped stays under the finger while the rows above it change height; when
    // the chosen row is out of sight, the top row on show stays where it is. Measured before the
    // change: asking for a row's place lays out what is pending.
    QPersistentModelIndex anchor = chosen;
    // The test is on the row's top left corner, so a row whose top is scrolled off counts as out
    // of sight. In an empty list the anchor stays invalid and the scroll bar is left alone.
    if (!chosen.isValid() || !viewport()->rect().contains(visualRect(chosen).topLeft()))
        anchor = indexAt(QPoint(1, 1));
    const int topBefore = anchor.isValid() ? visualRect(anchor).top() : 0;

    const QModelIndex before = m_chosen;
    if (before.isValid() && indexWidget(before))
        setIndexWidget(before, nullptr); // deleted later: it may hold the button being pressed
    // Both fields are set before the layout below, because sizeHint reads them for the row's
    // height.
    m_chosen = chosen;
    m_chosenWidget = m_chosen.isValid() ? widget : nullptr;
    if (widget && !m_chosen.isValid())
        widget->deleteLater();
    if (m_chosenWidget) {
        // Its style sheets count in its height from the start, so the row is laid out once.
        m_chosenWidget->ensurePolished();
        setIndexWidget(m_chosen, m_chosenWidget);
    }
    if (before.isValid())
        update(before);
    // Laid out at once rather than later, as the anchor's new place is read next.
    doItemsLayout();
    if (anchor.isValid()) {
        QScrollBar* bar = verticalScrollBar();
        // An anchor that was at 120 and is now at 80 moves the bar back by 40, which brings the
        // row to 120 again.
        bar->setValue(bar->value() + visualRect(anchor).top() - topBefore);
    }
}

void UploadRowList::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                const QList<int>& roles)
{
    RecordListView::dataChanged(topLeft, bottomRight, roles);
    // A changed row may have gained or lost its second line.
    scheduleDelayedItemsLayout();
}
