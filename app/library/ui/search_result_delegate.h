#pragma once

#include "app/viewer/ui/score_row_delegate.h"

// The hits of the search panel "歌谱搜索": the number, the title with its remark, the book name
// and what can be played, and at the end the button that shows the lyrics with the words marked.
class SearchResultDelegate : public ScoreRowDelegate
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 54;

    explicit SearchResultDelegate(RecordListView* view);

    // The lyrics button inside a row of that width, relative to the row's top left.
    static QRect wordsButtonRect(int rowWidth);
    static QString titleText(const Song& score);
    // Book name, song and accompaniment; empty when the row has no second line.
    QString secondLineText(const SongPtr& score) const;
    QString rowText(const SongPtr& score) const override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};
