/*
 * Draws and measures index rows that hold either a score or, when the score is null, a group's
 * heading. Painting, sizing and the score lookup each fetch the row from the list's model first;
 * scores then go to the base delegate, while headings are drawn and sized here. A heading takes
 * the colour set at run time, or the palette's text colour while that one is invalid.
 */
#include "app/library/ui/catalogue_row_delegate.h"

#include "app/library/catalogue_index.h"
#include "app/widgets/record_list_model.h"
#include "app/widgets/text_styles.h"

#include <QPainter>

namespace {
constexpr int kHeadingPadding = 5;
}

CatalogueRowDelegate::CatalogueRowDelegate(ScoreSelection* selection, bool withHeadings, RecordListView* view)
    : ScoreRowDelegate(ScoreRowMode::category, selection, CatalogueIndex::kRowHeight, view)
{
    // Headings and scores differ in height; a list of numbers alone is laid out at once.
    view->setUniformItemSizes(!withHeadings);
}

void CatalogueRowDelegate::setHeadingColor(const QColor& color)
{
    // No model signal follows a colour change, so the view has to be told to repaint.
    m_headingColor = color;
    if (view())
        view()->viewport()->update();
}

const CatalogueRowDelegate::Row* CatalogueRowDelegate::rowAt(const QModelIndex& index) const
{
    // The cast gives null for another kind of model and for an index without one, so callers test
    // the result.
    const auto* model = dynamic_cast<const RecordListModel<Row>*>(index.model());
    return model ? model->recordAt(index) : nullptr;
}

SongPtr CatalogueRowDelegate::scoreAt(const QModelIndex& index) const
{
    const Row* row = rowAt(index);
    return row ? row->score : SongPtr();
}

QString CatalogueRowDelegate::indexRowText(const Row& row) const
{
    return row.score ? rowText(row.score) : row.heading;
}

QSize CatalogueRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const Row* row = rowAt(index);
    // An unknown row takes the base class's size; a missing score alone marks a heading.
    if (row && !row->score)
        return QSize(option.rect.width(), CatalogueIndex::kHeadingHeight);
    return ScoreRowDelegate::sizeHint(option, index);
}

void CatalogueRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    const Row* row = rowAt(index);
    if (!row)
        return;
    if (row->score) {
        paintScore(painter, option.rect, option.palette, row->score);
        return;
    }
    painter->save();
    painter->setClipRect(option.rect);
    painter->setFont(TextStyles::font(20));
    painter->setPen(m_headingColor.isValid() ? m_headingColor : option.palette.color(QPalette::WindowText));
    const QRect text =
        option.rect.adjusted(kHeadingPadding, kHeadingPadding, -kHeadingPadding, -kHeadingPadding);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, row->heading);
    painter->restore();
}
