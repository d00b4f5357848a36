/*
 * Answers the score screen's library calls. Both lookups walk the list from books() in order and
 * return null when nothing matches, and the coroutines finish without suspending.
 */
#include "app/viewer/score_library.h"

// Filled from the library room as its operations land.
QList<SongBookPtr> ScoreLibrary::books()
{
    return {};
}

QCoro::Task<> ScoreLibrary::reloadSongBooks()
{
    co_return;
}

QCoro::Task<> ScoreLibrary::scanCustomBooks()
{
    co_return;
}

SongBookPtr ScoreLibrary::findBookById(qint64 id)
{
    // Null entries are passed over, and the first book with the id ends the search.
    for (const auto& book : books()) {
        if (book && book->id == id)
            return book;
    }
    return {};
}

SongBookPtr ScoreLibrary::findSongBookByName(const QString& name)
{
    // Two books of one name are not told apart: the earlier in the list is returned.
    for (const auto& book : books()) {
        if (book && book->name == name)
            return book;
    }
    return {};
}

QCoro::Task<> ScoreLibrary::loadSongsIfStale(SongBookPtr)
{
    co_return;
}

QCoro::Task<QString> ScoreLibrary::loadScoreDescription(qint64)
{
    co_return QString();
}

QCoro::Task<> ScoreLibrary::saveCustomBookScores(SongBookPtr)
{
    co_return;
}

void ScoreLibrary::recordHistory(const SongPtr&) {}

QCoro::Task<QList<SongPtr>> ScoreLibrary::sameNameScores(SongPtr)
{
    co_return QList<SongPtr>();
}
