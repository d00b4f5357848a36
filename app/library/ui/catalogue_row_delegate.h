#pragma once

#include "app/viewer/ui/score_row_delegate.h"

#include <QColor>

// The rows of the catalogue index "目录": category score rows 55 high and, in the grouped
// indexes, each group's heading 50 high above its scores, so the index strip's offsets hold.
class CatalogueRowDelegate : public ScoreRowDelegate
{
    Q_OBJECT
public:
    // One row of an index: a group's heading (no score) or a score.
    struct Row
    {
        QString heading;
        SongPtr score;
    };

    CatalogueRowDelegate(ScoreSelection* selection, bool withHeadings, RecordListView* view);

    void setHeadingColor(const QColor& color);
    QString indexRowText(const Row& row) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    SongPtr scoreAt(const QModelIndex& index) const override;

private:
    const Row* rowAt(const QModelIndex& index) const;

    QColor m_headingColor;
};
