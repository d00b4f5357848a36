/*
 * Groups a book's songs for the catalogue, computes scroll offsets into those groups, and filters
 * the book chooser's list. Groups arise in order of first appearance, and the stroke and
 * first-letter variants then sort the groups themselves. The offsets add up fixed heading and row
 * heights, so they fit only a view that draws with the same heights. Nothing is kept between
 * calls.
 */
#include "app/library/catalogue_index.h"

#include <algorithm>

namespace {
// Appendix scores first, then number, then variant letters.
bool groupOrder(const SongPtr& left, const SongPtr& right)
{
    if (left->isAddendum != right->isAddendum)
        return left->isAddendum;
    if (left->no != right->no)
        return left->no < right->no;
    return left->multiTag < right->multiTag;
}

// Looks each song's label up among the groups made so far and opens a new group at the end for an
// unseen label. The stable sort then leaves songs with equal appendix flag, number and letters in
// their input order.
template <class KeyOf> QList<CatalogueGroup> groupBy(const QList<SongPtr>& songs, KeyOf keyOf)
{
    QList<CatalogueGroup> groups;
    for (const SongPtr& song : songs) {
        const QString label = keyOf(*song);
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&label](const CatalogueGroup& group) { return group.label == label; });
        if (it == groups.end())
            groups.append(CatalogueGroup{label, {song}});
        else
            it->songs.append(song);
    }
    for (CatalogueGroup& group : groups)
        std::stable_sort(group.songs.begin(), group.songs.end(), groupOrder);
    return groups;
}
} // namespace

QList<SongPtr> CatalogueIndex::filterNumbers(const QList<SongPtr>& songs, const QString& keyword)
{
    QList<SongPtr> kept;
    for (const SongPtr& song : songs) {
        // The keyword is matched against name and category, case-sensitively; an empty one keeps
        // the whole list.
        if (keyword.isEmpty() || song->name.contains(keyword) || song->category.contains(keyword))
            kept.append(song);
    }
    return kept;
}

QList<CatalogueGroup> CatalogueIndex::strokeGroups(const QList<SongPtr>& songs)
{
    auto groups = groupBy(songs, [](const Song& song) { return QString::number(song.numberOfStrokes); });
    // Compares the labels as numbers, since as text "10" would come before "9".
    std::stable_sort(groups.begin(), groups.end(), [](const CatalogueGroup& a, const CatalogueGroup& b) {
        return a.label.toLongLong() < b.label.toLongLong();
    });
    return groups;
}

QList<CatalogueGroup> CatalogueIndex::pinyinGroups(const QList<SongPtr>& songs)
{
    auto groups = groupBy(songs, [](const Song& song) { return song.firstLetter; });
    // Labels compare by character code, so an empty first letter comes first.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const CatalogueGroup& a, const CatalogueGroup& b) { return a.label < b.label; });
    return groups;
}

QList<CatalogueGroup> CatalogueIndex::categoryGroups(const QList<SongPtr>& songs)
{
    // Without a sort, the groups stay in the order in which the categories first appear among the
    // songs.
    return groupBy(songs, [](const Song& song) { return song.category; });
}

QList<CategorySection> CatalogueIndex::categorySections(const QString& categorys)
{
    QList<CategorySection> sections;
    // "A|x,y;B|z" gives section A with x and y, and section B with z.
    for (const QString& part : categorys.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!part.contains(QLatin1Char('|')))
            continue;
        const QStringList pieces = part.split(QLatin1Char('|'), Qt::SkipEmptyParts);
        // Empty pieces are dropped, so "A|" leaves one piece and "A|x|y" three; both are skipped.
        if (pieces.size() != 2)
            continue;
        sections.append(
            CategorySection{pieces.at(0), pieces.at(1).split(QLatin1Char(','), Qt::SkipEmptyParts)});
    }
    return sections;
}

int CatalogueIndex::groupOffset(const QList<CatalogueGroup>& groups, int index)
{
    // With groups of 3 and 2 songs, index 2 gives two headings and five rows. An index past the
    // end gives the height of all groups, one of zero or less gives 0.
    int offset = 0;
    for (int i = 0; i < index && i < groups.size(); ++i)
        offset += kHeadingHeight + kRowHeight * static_cast<int>(groups.at(i).songs.size());
    return offset;
}

int CatalogueIndex::labelOffset(const QList<CatalogueGroup>& groups, const QString& label)
{
    for (int i = 0; i < groups.size(); ++i) {
        if (groups.at(i).label == label)
            return groupOffset(groups, i);
    }
    // An unknown label leads to the end of the list.
    return groupOffset(groups, static_cast<int>(groups.size()));
}

QList<SongBookPtr> filterChooserBooks(const QList<SongBookPtr>& books, qint64 typeFilter,
                                      const QString& searchText, bool onlyFollowed)
{
    QList<SongBookPtr> kept;
    for (const SongBookPtr& book : books) {
        // Such books stay out of the chooser whatever the filters say.
        if (book->orderIndex < 1)
            continue;
        // -1 stands for all types, as BookCatalogueController::typeFilter yields for its first
        // entry.
        if (typeFilter != -1 && book->bookType != typeFilter)
            continue;
        if (!searchText.isEmpty() && !book->name.contains(searchText) && !book->remark.contains(searchText))
            continue;
        if (onlyFollowed && !book->isFollowed)
            continue;
        kept.append(book);
    }
    return kept;
}

int orderMenuTop(int y, int overlayHeight)
{
    constexpr int kMenuHeight = 182;
    // Centres the menu on y, 91 being half its height, then keeps it inside the overlay. In an
    // overlay of 600, y 300 gives 209; y 550 gives 459, whose bottom at 641 is too low, so 418; y
    // 50 gives -41, so 0. An overlay shorter than the menu also gives 0.
    const int top = y - 91;
    if (top + kMenuHeight > overlayHeight)
        return std::max(0, overlayHeight - kMenuHeight);
    return std::max(0, top);
}
