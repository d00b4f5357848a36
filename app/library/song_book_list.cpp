/*
 * Offers the book list as free functions, most of which pass straight on to the current
 * SongBookStore. The rest query table Image for single entries or recorded ones, and
 * scanCustomBooks brings the list in line with the folders on disk. That scan first adds books for
 * new folders and then removes custom books whose folder is gone, using the store for both.
 */
#include "app/library/song_book_list.h"

#include "app/core/logger.h"
#include "app/core/paths.h"
#include "app/core/time_utils.h"
#include "app/core/toast_util.h"
#include "app/library/custom_books.h"
#include "app/library/database_access.h"
#include "app/library/score_entries.h"
#include "app/library/song_book_store.h"

#include <algorithm>

namespace {
// Leaves the name untouched when the book is not loaded, so the entry is still usable without it.
void fillBookName(const SongPtr& song)
{
    if (const SongBookPtr book = findBookById(song->bookId))
        song->bookName = book->name;
}
} // namespace

// Returns a reference to a list that can be changed, not a copy.
QList<SongBookPtr>& bookList()
{
    return SongBookStore::current()->editableBooks();
}

SongBookPtr findBookById(qint64 id)
{
    return SongBookStore::current()->bookById(id);
}

SongBookPtr findSongBookByName(const QString& name)
{
    return SongBookStore::current()->bookByName(name);
}

bool isInBookList(const SongBookPtr& book)
{
    return SongBookStore::current()->contains(book);
}

bool compareSongBooks(const SongBook& left, const SongBook& right)
{
    return SongBookStore::compareBooks(left, right);
}

void sortSongBooks()
{
    SongBookStore::current()->sort();
}

QCoro::Task<> reloadSongBooks()
{
    const auto store = SongBookStore::current();
    co_await store->reload();
}

QCoro::Task<> applyFollowedBooks()
{
    const auto store = SongBookStore::current();
    co_await store->applyFollowedBooks();
}

// Gives a null pointer for a failed query, an unknown id and a row that cannot be read; only the
// last is logged. The id is an integer, so its digits can go into the statement directly.
QCoro::Task<SongPtr> findSongById(qint64 catalogueId)
{
    const auto result = co_await queryDatabase(databaseFilePath(QLatin1String(kBooksDatabase)),
                                               QStringLiteral("select * from Image where id=") +
                                                   QString::number(catalogueId));
    if (!result.ok() || result.rows.isEmpty())
        co_return SongPtr();
    QString error;
    SongPtr song = Song::fromRow(result.firstRow(), &error);
    if (!song) {
        logError(QStringLiteral("findSongById"), error);
        co_return SongPtr();
    }
    fillBookName(song);
    co_return song;
}

// An entry counts as recorded when its column rp holds a text that is not empty. Rows that cannot
// be read are logged and left out, while entries of books that are not loaded stay in the list.
QCoro::Task<QList<SongPtr>> listRecordedScores()
{
    QList<SongPtr> songs;
    const auto result = co_await queryDatabase(
        databaseFilePath(QLatin1String(kBooksDatabase)),
        QStringLiteral("select * from Image where rp is not null and rp <> '' order by bookId, no"));
    if (!result.ok())
        co_return songs;
    for (const ResultRow& row : result.rows) {
        QString error;
        SongPtr song = Song::fromRow(row, &error);
        if (!song) {
            logError(QStringLiteral("listRecordedScores"), error);
            continue;
        }
        fillBookName(song);
        songs.append(song);
    }
    co_return songs;
}

// Folders are matched to books by name alone, so a renamed folder is taken for a new book with a
// new id.
QCoro::Task<> scanCustomBooks(CustomBookIdCounter lastCustomBookId)
{
    if (configuredRootIsMissing()) {
        // A drive that is unplugged right now must not cost the user its books.
        logMessage(QStringLiteral("scanCustomBooks skipped: the data folder is missing"));
        co_return;
    }
    // A named list: GCC 12 mishandles a co_await inside a range-for over a temporary.
    const QStringList folderNames = bookFolderNames();
    for (const QString& name : folderNames) {
        if (findSongBookByName(name))
            continue;
        qint64 value = lastCustomBookId.get();
        // A counter of 0 means that no id has been stored yet, so numbering continues from the
        // largest id in the table.
        if (value == 0)
            value = co_await maxBookId();
        // Custom ids start at 10001. With a counter of 0 and a largest id of 350 the first folder
        // gets 10001 and the next one 10002; a value of 10500 gives 10501.
        const qint64 id = value < 10000 ? 10001 : value + 1;
        // Stored before loading, so the id is used up even when the folder gives no entry and the
        // book does not join the list.
        lastCustomBookId.set(id);
        // The book joins the list only when its folder gives it at least one entry.
        auto book = SongBookPtr::create(id, name, SongBook::kCustomBookType);
        co_await loadSongsIfStale(book);
    }
    const auto store = SongBookStore::current();
    // A copy of the list, because remove changes the store's own list during the loop.
    const QList<SongBookPtr> books = store->books();
    for (const SongBookPtr& book : books) {
        // Books that are not custom are kept whatever their folder looks like; for custom ones a
        // time of 0 is read as a missing folder.
        if (!book->isCustom() || folderLastModified(*book) != 0)
            continue;
        deleteBook(book->id);
        store->remove(book);
    }
}

void loadSongsFromDirectory(const SongBookPtr& book)
{
    SongBookStore::current()->loadSongsFromDirectory(book);
}

QCoro::Task<> loadSongsIfStale(SongBookPtr book)
{
    const auto store = SongBookStore::current();
    co_await store->loadSongsIfStale(std::move(book));
}

void markBookChanged(const SongBookPtr& book)
{
    SongBookStore::current()->markChanged(book);
}

QCoro::Task<> loadBookSongs(SongBookPtr book)
{
    const auto store = SongBookStore::current();
    co_await store->loadBookSongs(std::move(book));
}

// Called on the class and not on the current store, like the helpers below except for none of the
// loading functions above. The answer tells whether any row was found.
QCoro::Task<bool> loadBookScores(SongBookPtr book)
{
    const bool anyRow = co_await SongBookStore::loadBookScores(std::move(book));
    co_return anyRow;
}

void checkBookFiles(const SongBookPtr& book)
{
    SongBookStore::checkBookFiles(book);
}

bool compareSongs(const Song& left, const Song& right)
{
    return SongBookStore::compareScores(left, right);
}

// The number goes together with the addendum flag and the tag, so callers must pass all three to
// name an entry.
SongPtr findSongInBook(const SongBookPtr& book, qint64 no, bool isAddendum, const QString& multiTag)
{
    return SongBookStore::scoreOf(book, no, isAddendum, multiTag);
}
