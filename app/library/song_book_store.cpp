/*
 * Keeps the list of song books in memory, fills it and each book's entries from the database, and
 * works out where the files of a score lie on disk. A reload clears the list, reads the book rows,
 * applies the followed marks and sorts; entries come later, book by book, through
 * loadSongsIfStale. The non-static coroutines hold a shared pointer to the store across their
 * waits, so a shared_ptr must own it. Other work can run during a wait: reloads therefore compare
 * a generation number, and loads a change count kept in the book.
 */
#include "app/library/song_book_store.h"

#include "app/core/logger.h"
#include "app/core/paths.h"
#include "app/core/registry.h"
#include "app/core/time_utils.h"
#include "app/core/toast_util.h"
#include "app/library/custom_books.h"
#include "app/library/database_access.h"

#include <algorithm>

namespace {
// Compared with the whole book name in loadBookScores; only the book of this name leaves out rows
// whose id is below 1.
const QString kPersonalUploads = QStringLiteral("个人上传");

// Appendix entry 12 with letters "b" gives "f12b", main entry 12 gives "12b", so the two never
// share a file name.
QString numberedName(const Song& score)
{
    return (score.isAddendum ? QStringLiteral("f") : QString()) + QString::number(score.no) + score.multiTag;
}

// The stored path wins while its file exists; the download is only the second choice. The answer
// is thus an existing file or "".
QString localAudio(const std::optional<QString>& stored, qint64 onlineId, const QString& root)
{
    const QString path = stored.value_or(QString());
    if (isFilePath(path))
        return path;
    // Ids of 0 or below stand for no online audio, so no path is built for them.
    if (onlineId > 0) {
        const QString downloaded = SongBookStore::songAudioPathFor(onlineId, root);
        if (isFilePath(downloaded))
            return downloaded;
    }
    return QString();
}

// <root>/<book>/<folder>/<file>, or "" when the score names no book.
QString fileInBookFolder(const Song& score, QStringView folder, const QString& fileName,
                         const QString& root = dataRootPath())
{
    // An unset book name counts as an empty one; without this return the file would be looked for
    // outside any book folder.
    const QString book = score.bookName.value_or(QString());
    if (book.isEmpty())
        return QString();
    // The folder comes from the constants of the class, so only the two names that can hold
    // outside text are turned into safe components.
    return joinPath(root, safeNameComponent(book), folder.toString(), safeNameComponent(fileName));
}
} // namespace

QString SongBookStore::bookFolderPath(const QString& bookName)
{
    // Must convert the name just as fileInBookFolder does, or a book's folder and the files looked
    // for in it would part.
    return joinPath(dataRootPath(), safeNameComponent(bookName));
}

QString SongBookStore::scoreImagePath(const Song& score)
{
    return scoreImagePathUnder(score, dataRootPath());
}

QString SongBookStore::scoreImagePathUnder(const Song& score, const QString& root)
{
    // Number and title join without a space here: main entry 12 titled "Abc" gives "12Abc.jpg".
    // recordingFilePath puts a space between them, so the two patterns cannot be swapped.
    return fileInBookFolder(score, kScoreFolder, numberedName(score) + score.name + QStringLiteral(".jpg"),
                            root);
}

// Looks at the stored path alone and does not fall back to the place that scoreImagePath works
// out.
QString SongBookStore::existingStoredImagePath(const Song& score)
{
    const QString stored = score.imagePath.value_or(QString());
    return isFilePath(stored) ? stored : QString();
}

QString SongBookStore::localSongFile(const Song& score)
{
    return localAudio(score.songPath, score.gId, dataRootPath());
}

QString SongBookStore::localAccompanimentFile(const Song& score)
{
    return localAudio(score.accompanimentPath, score.bId, dataRootPath());
}

// Takes the root from the caller and reads no setting itself, otherwise the same search as
// localSongFile.
QString SongBookStore::localSongFileUnder(const Song& score, const QString& root)
{
    return localAudio(score.songPath, score.gId, root);
}

QString SongBookStore::localAccompanimentFileUnder(const Song& score, const QString& root)
{
    return localAudio(score.accompanimentPath, score.bId, root);
}

QString SongBookStore::recordingFilePath(const Song& score)
{
    return fileInBookFolder(score, kRecordingFolder,
                            numberedName(score) + QLatin1Char(' ') + score.name + QStringLiteral(".m4a"));
}

QString SongBookStore::songAudioPathFor(qint64 songId, const QString& root)
{
    // One folder for each thousand ids: 12345 / 1000 is 12, so the file is music/12/12345.mp3, and
    // ids below 1000 lie in folder "0".
    return joinPath(root, QStringLiteral("music"), QString::number(songId / 1000),
                    QString::number(songId) + QStringLiteral(".mp3"));
}

SongBookStore::SongBookStore() = default;

std::shared_ptr<SongBookStore> SongBookStore::current()
{
    if (auto store = Registry::service<SongBookStore>())
        return store;
    // Made as a shared_ptr from the start, because shared_from_this in the coroutines throws on an
    // object that none owns.
    auto store = std::make_shared<SongBookStore>();
    Registry::serve<SongBookStore>(store);
    return store;
}

// Searches only the loaded list, so null can also mean that a reload has just cleared it.
SongBookPtr SongBookStore::bookById(qint64 id) const
{
    for (const SongBookPtr& book : m_books) {
        if (book->id == id)
            return book;
    }
    return {};
}

// The whole name must match, case included; of two books with one name the first in display order
// is returned.
SongBookPtr SongBookStore::bookByName(const QString& name) const
{
    for (const SongBookPtr& book : m_books) {
        if (book->name == name)
            return book;
    }
    return {};
}

// Compares objects, not ids: a book that a reload has replaced is no longer contained, even though
// its successor has the same id.
bool SongBookStore::contains(const SongBookPtr& book) const
{
    return book && m_books.contains(book);
}

QCoro::Task<SongPtr> SongBookStore::scoreById(qint64 catalogueId)
{
    const auto self = shared_from_this();
    const auto result = co_await queryDatabase(databaseFilePath(QLatin1String(kBooksDatabase)),
                                               QStringLiteral("select * from Image where id=") +
                                                   QString::number(catalogueId));
    // A failed query and an unknown id both answer null; the caller cannot tell them apart.
    if (!result.ok() || result.rows.isEmpty())
        co_return SongPtr();
    QString error;
    SongPtr song = Song::fromRow(result.firstRow(), &error);
    if (!song) {
        logError(QStringLiteral("scoreById"), error);
        co_return SongPtr();
    }
    fillBookName(*song);
    co_return song;
}

// The ids are taken by value, since the caller's list may be gone while the query is still
// waiting.
QCoro::Task<QHash<qint64, SongPtr>> SongBookStore::scoresByIds(QList<qint64> catalogueIds)
{
    const auto self = shared_from_this();
    QHash<qint64, SongPtr> scores;
    if (catalogueIds.isEmpty())
        co_return scores;
    // The ids go in as one JSON array of integers, so any number of them is one bound parameter.
    QStringList ids;
    ids.reserve(catalogueIds.size());
    for (const qint64 id : std::as_const(catalogueIds))
        ids.append(QString::number(id));
    const QString path = databaseFilePath(QLatin1String(kBooksDatabase));
    const QString sql = QStringLiteral("select * from Image where id in (select value from json_each(?))");
    // Ids 3 and 7 become the text "[3,7]", which json_each turns back into one row for each id.
    const QVariantList parameters{QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']')};
    const auto result = co_await queryDatabaseOffThread(path, sql, parameters);
    // A failed read answers an empty hash, the same as when none of the ids has an entry.
    if (!result.ok())
        co_return scores;
    const QList<SongPtr> found = scoresOf(result, QStringLiteral("scoresByIds"));
    for (const SongPtr& song : found)
        scores.insert(song->id, song);
    co_return scores;
}

QCoro::Task<QList<SongPtr>> SongBookStore::recordedScores()
{
    const auto self = shared_from_this();
    const auto result = co_await queryDatabase(
        databaseFilePath(QLatin1String(kBooksDatabase)),
        QStringLiteral("select * from Image where rp is not null and rp <> '' order by bookId, no"));
    if (!result.ok())
        co_return QList<SongPtr>();
    co_return scoresOf(result, QStringLiteral("recordedScores"));
}

// Keeps the order of the rows. The list may be shorter than the result, since one unreadable row
// does not stop the others.
QList<SongPtr> SongBookStore::scoresOf(const QueryResult& result, const QString& operation) const
{
    QList<SongPtr> songs;
    songs.reserve(result.rows.size());
    for (const ResultRow& row : result.rows) {
        QString error;
        SongPtr song = Song::fromRow(row, &error);
        if (!song) {
            logError(operation, error);
            continue;
        }
        fillBookName(*song);
        songs.append(song);
    }
    return songs;
}

// When the book is not loaded, the score keeps whatever book name it already had.
void SongBookStore::fillBookName(Song& score) const
{
    if (const SongBookPtr book = bookById(score.bookId))
        score.bookName = book->name;
}

bool SongBookStore::isScore(const Song& score, qint64 no, bool isAddendum, const QString& multiTag)
{
    return score.no == no && score.isAddendum == isAddendum && score.multiTag == multiTag;
}

// Searches only entries already loaded into the book, so before loadSongsIfStale has filled it
// null does not mean that the catalogue lacks the score.
SongPtr SongBookStore::scoreOf(const SongBookPtr& book, qint64 no, bool isAddendum, const QString& multiTag)
{
    if (!book)
        return {};
    for (const SongPtr& song : book->songs) {
        if (isScore(*song, no, isAddendum, multiTag))
            return song;
    }
    return {};
}

// Adds at the end without sorting; a caller that wants the display order calls sort() afterwards.
// Null and an object already listed change nothing and send no signal.
void SongBookStore::append(const SongBookPtr& book)
{
    if (!book || m_books.contains(book))
        return;
    m_books.append(book);
    Q_EMIT booksChanged();
}

void SongBookStore::remove(const SongBookPtr& book)
{
    if (m_books.removeAll(book) > 0)
        Q_EMIT booksChanged();
}

void SongBookStore::sort()
{
    // Stable, so books that compare equal keep their earlier order, which after a reload is the
    // row order of table Book.
    std::stable_sort(m_books.begin(), m_books.end(),
                     [](const SongBookPtr& a, const SongBookPtr& b) { return compareBooks(*a, *b); });
    Q_EMIT booksChanged();
}

QCoro::Task<> SongBookStore::reload()
{
    // The store outlives a reload that is still waiting when its last holder lets it go.
    const auto self = shared_from_this();
    // If a second reload starts while the first waits, the counter goes from 1 to 2; the first
    // still holds 1, sees the difference and stops.
    const quint64 generation = ++m_reloadGeneration;
    // Emptied before the wait, so for a while everyone sees no books; an empty list does not mean
    // the database has none.
    m_books.clear();
    Q_EMIT booksChanged();
    co_await withDatabase(
        databaseFilePath(QLatin1String(kBooksDatabase)), [&](Database& db) -> QCoro::Task<> {
            // The wait for the database may have let a newer reload in. Without this check both
            // would append their rows, and books would stand in the list twice.
            if (generation != m_reloadGeneration)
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
                // No signal for each book; the sort at the end announces them together. A row with
                // orderIndex -5 whose folder exists has become 9994 by now.
                m_books.append(book);
            }
            co_return;
        });
    if (generation != m_reloadGeneration)
        co_return;
    // Needs the books in the list, as it finds them by id.
    co_await applyFollowedBooks();
    // That was another wait, so the check is repeated before sorting and announcing a list that
    // may now belong to a newer reload.
    if (generation != m_reloadGeneration)
        co_return;
    sort();
}

// Changes marks and order groups only; it neither sorts nor sends a signal, so the caller has to
// call sort() for the change to show.
QCoro::Task<> SongBookStore::applyFollowedBooks()
{
    const auto self = shared_from_this();
    // Reset first, so a book whose row has gone from the personal table loses its old mark. After
    // a failed read the books stay at these defaults.
    for (const SongBookPtr& book : m_books) {
        book->isFollowed = false;
        book->customOrder = 99;
    }
    const auto result =
        co_await queryDatabase(databaseFilePath(QLatin1String(kPersonalDatabase)),
                               QStringLiteral("select BookId,IsFavorite,OrderIndex from Book"));
    if (!result.ok())
        co_return;
    for (const ResultRow& row : result.rows) {
        // Looked up after the wait, in the list as it is now; rows for books that are not loaded
        // are passed over.
        const SongBookPtr book = bookById(row.value(QStringLiteral("BookId")).toLongLong());
        if (!book)
            continue;
        book->isFollowed = row.value(QStringLiteral("IsFavorite")).toLongLong() == 1;
        const QVariant order = row.value(QStringLiteral("OrderIndex"));
        // A null order means the same group, 99, as having no row.
        book->customOrder = order.isNull() ? 99 : order.toLongLong();
    }
}

QCoro::Task<> SongBookStore::loadSongsIfStale(SongBookPtr book)
{
    if (!book)
        co_return;
    // Times are whole seconds, so they cannot order a load and a change within one second: loaded
    // at 100 and changed at 100 looks fresh. The change count then differs and forces the load.
    if (book->songsLoadedAt != 0 && book->songsLoadedAt >= book->changedAt &&
        book->loadedChangeCount == book->changeCount)
        co_return;
    const auto self = shared_from_this();
    // Marked before the first wait, so a second call during this load does not load again.
    book->songsLoadedAt = nowSeconds();
    // Taken before the load: a change marked while it runs leaves the counts unequal, and the next
    // call reads again.
    book->loadedChangeCount = book->changeCount;
    // loadBookScores appends, so old entries left here would appear twice.
    book->songs.clear();
    co_await loadBookSongs(book);
    Q_EMIT bookChanged(book);
}

// Only marks and announces; the entries stay as they are until the next loadSongsIfStale. The book
// must not be null.
void SongBookStore::markChanged(const SongBookPtr& book)
{
    book->changedAt = nowSeconds();
    ++book->changeCount;
    Q_EMIT bookChanged(book);
}

// A followed book in group 99 still comes before one not followed in group 1. Equal books answer
// false both ways, as the sort requires.
bool SongBookStore::compareBooks(const SongBook& left, const SongBook& right)
{
    if (left.isFollowed != right.isFollowed)
        return left.isFollowed;
    if (left.customOrder == right.customOrder)
        return left.orderIndex < right.orderIndex;
    return left.customOrder < right.customOrder;
}

void SongBookStore::loadSongsFromDirectory(const SongBookPtr& book)
{
    // A time of 0 means there is nothing to take over, so neither the list nor the database is
    // touched.
    const qint64 folderTime = readBookFolder(book);
    if (folderTime == 0)
        return;
    // A custom book found by the folder scan joins the list now. An object that a reload has
    // replaced (a page still holds it) must not come back as a second copy of its book.
    if (!contains(book) && book->isCustom() && !bookById(book->id) && !bookByName(book->name)) {
        // Set before append, because listeners of booksChanged run inside that call and should
        // already see the type.
        book->bookType = SongBook::kCustomBookType;
        append(book);
        insertCustomBookRow(book);
    }
    // Set before the save, which writes the folder time along with the entries.
    book->modifyTime = folderTime;
    saveCustomBookScores(book);
}

QCoro::Task<> SongBookStore::loadBookSongs(SongBookPtr book)
{
    const auto self = shared_from_this();
    // Tells whether the table had rows, not whether they were readable: a table with only bad rows
    // brings no failure message.
    const bool hadRows = co_await loadBookScores(book);
    // Runs before the folder is read, so it tests only the paths that came from the table.
    checkBookFiles(book);
    loadSongsFromDirectory(book);
    // A book whose folder gave it entries did load; only a book left empty failed.
    if (!hadRows && book->songs.isEmpty())
        showToast(book->name + QStringLiteral(" 加载失败，请退出重试。"));
    co_await loadCategory(book);
    // The query sorts its own rows, but entries from the folder are added behind them; only this
    // sort puts both into one order.
    std::stable_sort(book->songs.begin(), book->songs.end(),
                     [](const SongPtr& a, const SongPtr& b) { return compareScores(*a, *b); });
}

QCoro::Task<bool> SongBookStore::loadBookScores(SongBookPtr book)
{
    const QString sql = QStringLiteral("select * from Image where bookId=") + QString::number(book->id) +
                        QStringLiteral(" order by a,no,mt");
    // Gathered apart and appended in one go, so others never see a half-read table in the book.
    QList<SongPtr> loaded;
    bool anyRow = false;
    co_await withDatabase(
        databaseFilePath(QLatin1String(kBooksDatabase)), [&](Database& db) -> QCoro::Task<> {
            const QueryResult result = db.rawQuery(sql);
            // Taken before any row is dropped, so skipped rows still count as an answer from the
            // table.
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
                // Set from the book at hand, not looked up, so it also works for a book that is
                // not in the store's list.
                song->bookName = book->name;
                loaded.append(song);
            }
            co_return;
        });
    // Adds to what is there; calling this twice without clearing the songs doubles them.
    book->songs.append(loaded);
    co_return anyRow;
}

void SongBookStore::checkBookFiles(const SongBookPtr& book)
{
    if (configuredRootIsMissing()) {
        // The files may be on a drive that is unplugged right now; their paths must survive.
        logMessage(QStringLiteral("checkBookFiles skipped: the data folder is missing, ") + book->name);
        return;
    }
    bool anyChanged = false;
    // Goes through the four local paths of each entry. Only a path that is set and has no file is
    // cleared, and pathsChanged then marks the entry for the save.
    for (const SongPtr& song : book->songs) {
        for (std::optional<QString>* path :
             {&song->imagePath, &song->songPath, &song->accompanimentPath, &song->recordingPath}) {
            if (path->has_value() && !isFilePath(**path)) {
                path->reset();
                song->pathsChanged = true;
                anyChanged = true;
            }
        }
        // Worked out again for each entry, changed or not, so the flag follows the path; an unset
        // or empty path gives false.
        song->hasRecording = song->recordingPath && !song->recordingPath->isEmpty();
    }
    // The save writes only changed entries and the unchanged folder time: nothing to do without a change.
    if (anyChanged)
        saveCustomBookScores(book);
}

// Gives 3, 12, 12a, f1: the appendix flag weighs most, and no letters sort before "a".
bool SongBookStore::compareScores(const Song& left, const Song& right)
{
    if (left.isAddendum != right.isAddendum)
        return !left.isAddendum;
    if (left.no != right.no)
        return left.no < right.no;
    return left.multiTag < right.multiTag;
}
