#pragma once

#include "app/library/model/song.h"
#include "app/library/model/song_book.h"

#include <QList>
#include <QString>
#include <QStringList>

// The indexes of one book's scores: by number with a keyword, by strokes, by the reading's
// first letter and by category.

struct CatalogueGroup
{
    QString label;
    QList<SongPtr> songs;
};

struct CategorySection
{
    QString heading;
    QStringList names;
};

namespace CatalogueIndex {
inline constexpr int kRowHeight = 55;
inline constexpr int kHeadingHeight = 50;

// The scores whose title or category holds the keyword, in the book's order; all for "".
QList<SongPtr> filterNumbers(const QList<SongPtr>& songs, const QString& keyword);
// Groups sorted by the strokes count as an integer.
QList<CatalogueGroup> strokeGroups(const QList<SongPtr>& songs);
// Groups sorted by their letter.
QList<CatalogueGroup> pinyinGroups(const QList<SongPtr>& songs);
// Groups in the order their category first occurs.
QList<CatalogueGroup> categoryGroups(const QList<SongPtr>& songs);
// "诗歌|赞美,感恩;节期|圣诞": a part needs exactly a heading and a name list.
QList<CategorySection> categorySections(const QString& categorys);
// The scroll offset of the group at index in a list of groups.
int groupOffset(const QList<CatalogueGroup>& groups, int index);
// The offset of the first group with that label; past all groups when none has it.
int labelOffset(const QList<CatalogueGroup>& groups, const QString& label);
} // namespace CatalogueIndex

// The book chooser's rows: visible books that pass the type, the text and the followed filter.
// typeFilter -1 keeps every type.
QList<SongBookPtr> filterChooserBooks(const QList<SongBookPtr>& books, qint64 typeFilter,
                                      const QString& searchText, bool onlyFollowed);

// The top of the order menu (height 182) opened at a button whose bottom edge is y, kept
// inside an overlay of height overlayHeight.
int orderMenuTop(int y, int overlayHeight);
