/*
 * Finds the entry of a book that matches a score's number, letters and appendix flag, and keeps
 * the last position in the preferences as those values and the book's name. No object outlives the
 * program, so the next start searches the loaded book for the same identity.
 */
#include "app/viewer/score_position.h"

#include "app/core/preference_keys.h"
#include "app/library/song_book_store.h"

bool ScorePosition::sameIdentity(const Song& a, qint64 no, const QString& letters, bool appendix)
{
    return SongBookStore::isScore(a, no, appendix, letters);
}

SongPtr ScorePosition::findByIdentity(const QList<SongPtr>& songs, qint64 no, const QString& letters,
                                      bool appendix)
{
    for (const auto& song : songs) {
        if (song && sameIdentity(*song, no, letters, appendix))
            return song;
    }
    return {};
}

SongPtr ScorePosition::entryOf(const QList<SongPtr>& songs, const SongPtr& score)
{
    if (!score)
        return {};
    // The object itself goes before its identity: if two entries share number, letters and flag,
    // the search below would return the earlier one.
    if (songs.contains(score))
        return score;
    return findByIdentity(songs, score->no, score->multiTag, score->isAddendum);
}

void ScorePosition::storeLastPosition(const Song& score)
{
    PrefKeys::SongNo.set(score.no);
    PrefKeys::SongAddendum.set(score.isAddendum);
    PrefKeys::SongMultiTag.set(score.multiTag);
    // Written even without a book, so the new number is never paired with the former book's name.
    PrefKeys::BookName.set(score.bookName.value_or(QString()));
}

QCoro::Task<SongPtr> ScorePosition::loadLastViewedScore()
{
    const qint64 number = PrefKeys::SongNo.get();
    const bool appendix = PrefKeys::SongAddendum.get();
    const QString letters = PrefKeys::SongMultiTag.get();
    const auto store = SongBookStore::current();
    const SongBookPtr book = store->bookByName(PrefKeys::BookName.get());
    if (!book)
        co_return SongPtr();
    // The songs are read only after this wait, which can fill them; searching earlier could miss
    // the entry.
    co_await store->loadSongsIfStale(book);
    if (const SongPtr song = findByIdentity(book->songs, number, letters, appendix))
        co_return song;
    co_return book->songs.isEmpty() ? SongPtr() : book->songs.constFirst();
}
