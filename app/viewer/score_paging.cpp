/*
 * Moves the score screen to a neighbouring score or book. Both score directions run through
 * pageTo, which finds the book by the name on show, lets pagingTarget choose an index and hands
 * that entry to displayScore. Scores can wrap round at the ends of the list, while books stop
 * there. The only state kept is whether the offline hint has been shown.
 */
#include "app/viewer/score_paging.h"

#include "app/core/app_environment.h"
#include "app/core/paths.h"
#include "app/core/toast_util.h"
#include "app/core/wrapping_search.h"
#include "app/library/song_book_store.h"
#include "app/viewer/shown_score.h"

namespace {
// A score counts as on disk for offline paging when its stored image, or the image at its
// usual place, exists.
bool hasLocalImage(const Song& score)
{
    if (!SongBookStore::existingStoredImagePath(score).isEmpty())
        return true;
    return isFilePath(SongBookStore::scoreImagePath(score));
}
} // namespace

ScorePaging::ScorePaging(ShownScore* score) : m_score(score) {}

int ScorePaging::pagingTarget(bool forward, const SongBookPtr& book, bool* known) const
{
    const auto& songs = book->songs;
    const int count = songs.size();
    const int position = songs.indexOf(m_score->displayedScore());
    // A score that the list lacks pages as if from index 0; known tells the caller that this is
    // not its real place.
    const int i = position < 0 ? 0 : position;
    *known = position >= 0;
    // Offline only scores whose image is on disk count, and a score not in the list does not go
    // round; when none counts the score stays.
    const bool online = AppEnvironment::isOnline();
    const int target = nextIndexWrapping(count, i, forward, online || position >= 0, [&](int k) {
        return online || (songs.at(k) && hasLocalImage(*songs.at(k)));
    });
    return target < 0 ? i : target;
}

bool ScorePaging::pageTo(bool forward)
{
    const SongPtr shown = m_score->displayedScore();
    if (!shown)
        return false;
    const SongBookPtr book = SongBookStore::current()->bookByName(m_score->bookNameText());
    if (!book || book->songs.isEmpty())
        return false;
    bool known = false;
    const int target = pagingTarget(forward, book, &known);
    // Landing on the shown score means there is no other to go to: the book has one entry, or
    // offline no other image is on disk. It still returns true, as false is kept for no shown
    // score and for a missing or empty book.
    if (known && target == book->songs.indexOf(shown)) {
        showToastWithContext(QStringLiteral("此歌本只有这么一首歌"), m_score->pageContext());
        return true;
    }
    m_score->displayScore(book->songs.at(target));
    showOfflinePagingHint();
    return true;
}

bool ScorePaging::nextScore()
{
    return pageTo(true);
}

bool ScorePaging::previousScore()
{
    return pageTo(false);
}

void ScorePaging::showOfflinePagingHint()
{
    // The flag is set only when the hint really appears, so paging online first does not use it
    // up.
    if (m_offlineHintShown || !AppEnvironment::isOffline())
        return;
    m_offlineHintShown = true;
    showToastWithContext(QStringLiteral("未联网时只显示本机存在的歌谱。"), m_score->pageContext());
}

void ScorePaging::previousBook()
{
    const auto books = SongBookStore::current()->books();
    const int k = books.indexOf(m_score->currentScoreBook());
    if (k < 0)
        return;
    // At the first book k is 0 and the same book is passed again, so the index never falls below
    // the list.
    m_score->switchToBook(books.at(k > 0 ? k - 1 : k));
}

void ScorePaging::nextBook()
{
    const auto books = SongBookStore::current()->books();
    const int k = books.indexOf(m_score->currentScoreBook());
    if (k < 0)
        return;
    // With 5 books, k = 3 goes to 4 and k = 4 stays at 4.
    m_score->switchToBook(books.at(k < books.size() - 1 ? k + 1 : k));
}
