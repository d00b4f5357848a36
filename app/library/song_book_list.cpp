#include "app/library/song_book_list.h"

#include "app/library/custom_books.h"
#include "app/library/database_access.h"
#include "app/library/score_entries.h"
#include "app/core/logger.h"
#include "app/core/paths.h"
#include "app/core/time_utils.h"
#include "app/core/toast_util.h"

#include <algorithm>

namespace {
quint64& reloadGeneration()
{
    static quint64 generation = 0;
    return generation;
}

const QString kPersonalUploads = QStringLiteral("个人上传");

void fillBookName(const SongPtr& song)
{
    if (const SongBookPtr book = findBookById(song->bookId))
        song->bookName = book->name;
}
} // namespace

QList<SongBookPtr>& bookList()
{
    static QList<SongBookPtr> books;
    return books;
}

SongBookPtr findBookById(qint64 id)
{
    for (const SongBookPtr& book : bookList()) {
        if (book->id == id)
            return book;
    }
    return {};
}

SongBookPtr findSongBookByName(const QString& name)
{
    for (const SongBookPtr& book : bookList()) {
        if (book->name == name)
            return book;
    }
    return {};
}

bool isInBookList(const SongBookPtr& book)
{
    return book && bookList().contains(book);
}

bool compareSongBooks(const SongBook& left, const SongBook& right)
{
    if (left.isFollowed != right.isFollowed)
        return left.isFollowed;
    if (left.customOrder == right.customOrder)
        return left.orderIndex < right.orderIndex;
    return left.customOrder < right.customOrder;
}

void sortSongBooks()
{
    auto& books = bookList();
    std::stable_sort(books.begin(), books.end(),
                     [](const SongBookPtr& a, const SongBookPtr& b) { return compareSongBooks(*a, *b); });
}

QCoro::Task<> reloadSongBooks()
{
    const quint64 generation = ++reloadGeneration();
    bookList().clear();
    co_await withDatabase(
        databaseFilePath(QLatin1String(kBooksDatabase)), [&](Database& db) -> QCoro::Task<> {
            if (generation != reloadGeneration())
                co_return;
            const QueryResult result = db.rawQuery(QStringLiteral("select * from Book order by oid"));
            const QString root = dataRootPath();
            for (const ResultRow& row : result.rows) {
                QString error;
                SongBookPtr book = SongBook::fromRow(row, &error);
                if (!book) {
                    // As for an error escaping the action: the books read so far stay.
                    logError(db.path(), error);
                    break;
                }
                // A hidden book shows again, behind the others of its group, once its folder exists.
                if (book->orderIndex < 0 && isDirectoryPath(joinPath(root, safeNameComponent(book->name))))
                    book->orderIndex += 9999;
                bookList().append(book);
            }
            co_return;
        });
    if (generation != reloadGeneration())
        co_return;
    co_await applyFollowedBooks();
    if (generation != reloadGeneration())
        co_return;
    sortSongBooks();
}

QCoro::Task<> applyFollowedBooks()
{
    for (const SongBookPtr& book : bookList()) {
        book->isFollowed = false;
        book->customOrder = 99;
    }
    const auto result =
        co_await queryDatabase(databaseFilePath(QLatin1String(kPersonalDatabase)),
                               QStringLiteral("select BookId,IsFavorite,OrderIndex from Book"));
    if (!result.ok())
        co_return;
    for (const ResultRow& row : result.rows) {
        const SongBookPtr book = findBookById(row.value(QStringLiteral("BookId")).toLongLong());
        if (!book)
            continue;
        book->isFollowed = row.value(QStringLiteral("IsFavorite")).toLongLong() == 1;
        const QVariant order = row.value(QStringLiteral("OrderIndex"));
        book->customOrder = order.isNull() ? 99 : order.toLongLong();
    }
}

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

QCoro::Task<> scanCustomBooks(CustomBookIdCounter lastCustomBookId)
{
    if (configuredRootIsMissing()) {
        // A drive that is unplugged right now must not cost the user its books.
        logMessage(QStringLiteral("scanCustomBooks skipped: the data folder is missing"));
        co_return;
    }
    for (const QString& name : bookFolderNames()) {
        if (findSongBookByName(name))
            continue;
        qint64 value = lastCustomBookId.get();
        if (value == 0)
            value = co_await maxBookId();
        const qint64 id = value < 10000 ? 10001 : value + 1;
        lastCustomBookId.set(id);
        // The book joins the list only when its folder gives it at least one entry.
        auto book = SongBookPtr::create(id, name, SongBook::kCustomBookType);
        co_await loadSongsIfStale(book);
    }
    auto& books = bookList();
    for (int i = static_cast<int>(books.size()) - 1; i >= 0; --i) {
        const SongBookPtr book = books.at(i);
        if (!book->isCustom() || folderLastModified(*book) != 0)
            continue;
        deleteBook(book->id);
        books.removeAt(i);
    }
}

void loadSongsFromDirectory(const SongBookPtr& book)
{
    const qint64 folderTime = readBookFolder(book);
    if (folderTime == 0)
        return;
    // A custom book found by the folder scan joins the list now. An object that a reload has
    // replaced (a page still holds it) must not come back as a second copy of its book.
    if (!isInBookList(book) && book->isCustom() && !findBookById(book->id) &&
        !findSongBookByName(book->name)) {
        book->bookType = SongBook::kCustomBookType;
        bookList().append(book);
        insertCustomBookRow(book);
    }
    book->modifyTime = folderTime;
    saveCustomBookScores(book);
}

QCoro::Task<> loadSongsIfStale(SongBookPtr book)
{
    if (!book)
        co_return;
    if (book->songsLoadedAt != 0 && book->songsLoadedAt >= book->changedAt &&
        book->loadedChangeCount == book->changeCount)
        co_return;
    // Marked before the first wait, so a second call during this load does not load again.
    book->songsLoadedAt = nowSeconds();
    book->loadedChangeCount = book->changeCount;
    book->songs.clear();
    co_await loadBookSongs(book);
}

void markBookChanged(const SongBookPtr& book)
{
    book->changedAt = nowSeconds();
    ++book->changeCount;
}

QCoro::Task<> loadBookSongs(SongBookPtr book)
{
    const bool hadRows = co_await loadBookScores(book);
    checkBookFiles(book);
    loadSongsFromDirectory(book);
    // A book whose folder gave it entries did load; only a book left empty failed.
    if (!hadRows && book->songs.isEmpty())
        showToast(book->name + QStringLiteral(" 加载失败，请退出重试。"));
    co_await loadCategory(book);
    std::stable_sort(book->songs.begin(), book->songs.end(),
                     [](const SongPtr& a, const SongPtr& b) { return compareSongs(*a, *b); });
}

QCoro::Task<bool> loadBookScores(SongBookPtr book)
{
    const QString sql = QStringLiteral("select * from Image where bookId=") + QString::number(book->id) +
                        QStringLiteral(" order by a,no,mt");
    QList<SongPtr> loaded;
    bool anyRow = false;
    co_await withDatabase(
        databaseFilePath(QLatin1String(kBooksDatabase)), [&](Database& db) -> QCoro::Task<> {
            const QueryResult result = db.rawQuery(sql);
            anyRow = !result.rows.isEmpty();
            const bool personalUploads = book->name == kPersonalUploads;
            loaded.reserve(result.rows.size());
            for (const ResultRow& row : result.rows) {
                QString error;
                SongPtr song = Song::fromRow(row, &error);
                if (!song) {
                    logMessage(book->name + QStringLiteral(" loadSongs Song.fromDb ") + error);
                    continue;
                }
                // Entries removed on the service keep a row with no catalogue id.
                if (personalUploads && song->id < 1)
                    continue;
                song->bookName = book->name;
                loaded.append(song);
            }
            co_return;
        });
    book->songs.append(loaded);
    co_return anyRow;
}

void checkBookFiles(const SongBookPtr& book)
{
    if (configuredRootIsMissing()) {
        // The files may be on a drive that is unplugged right now; their paths must survive.
        logMessage(QStringLiteral("checkBookFiles skipped: the data folder is missing, ") + book->name);
        return;
    }
    bool anyChanged = false;
    for (const SongPtr& song : book->songs) {
        for (std::optional<QString>* path :
             {&song->imagePath, &song->songPath, &song->accompanimentPath, &song->recordingPath}) {
            if (path->has_value() && !isFilePath(**path)) {
                path->reset();
                song->pathsChanged = true;
                anyChanged = true;
            }
        }
        song->hasRecording = song->recordingPath && !song->recordingPath->isEmpty();
    }
    // The save writes only changed entries and the unchanged folder time: nothing to do without a change.
    if (anyChanged)
        saveCustomBookScores(book);
}

bool compareSongs(const Song& left, const Song& right)
{
    if (left.isAddendum != right.isAddendum)
        return !left.isAddendum;
    if (left.no != right.no)
        return left.no < right.no;
    return left.multiTag < right.multiTag;
}

SongPtr findSongInBook(const SongBookPtr& book, qint64 no, bool isAddendum, const QString& multiTag)
{
    if (!book)
        return {};
    for (const SongPtr& song : book->songs) {
        if (song->no == no && song->isAddendum == isAddendum && song->multiTag == multiTag)
            return song;
    }
    return {};
}
