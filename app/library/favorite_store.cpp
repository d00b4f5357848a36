/*
 * Keeps the FavoriteImage table and turns its rows into the list shown to the user. A score is
 * identified in one of two ways: a catalogue score by its image id, a self-added one, whose id is
 * not above 0, by the text key from customScoreKey. Adding and removing write the table first and
 * then send a copy without waiting for the answer. A synchronisation merges the service's rows by
 * comparing lt stamps, then sends the rows whose ut is still 0. Loading fills one list in two
 * passes, the joined catalogue rows first and the rows matched by key after them.
 */
#include "app/library/favorite_store.h"

#include "app/core/event_bus.h"
#include "app/core/logger.h"
#include "app/core/preference_keys.h"
#include "app/core/time_utils.h"
#include "app/core/toast_util.h"
#include "app/library/database_access.h"
#include "app/library/model/favorite_event.h"
#include "app/library/song_book_store.h"
#include "app/service/favorite_api.h"
#include "app/service/rest_client.h"

#include <QHash>
#include <QRegularExpression>

namespace {
QString personalPath()
{
    return databaseFilePath(QLatin1String(kPersonalDatabase));
}

QString booksPath()
{
    return databaseFilePath(QLatin1String(kBooksDatabase));
}

// Without a login name there is no account to send to, so the change just stays in the table with
// ut 0 until syncFavorites picks it up.
bool shouldSendNow()
{
    return isOnline() && !PrefKeys::LoginName.get().isEmpty();
}

// The prefix keeps the two kinds of identity apart: image 42 in collection 3 gives "i42#3", while
// the self-added code "A|12Joy" in collection 0 gives "cA|12Joy#0". The collection is part of the
// key, so the same image in two collections counts as two rows.
QString matchKey(qint64 imageId, const QString& imageCode, qint64 collectionId)
{
    return (imageId != 0 ? QStringLiteral("i%1").arg(imageId) : QStringLiteral("c") + imageCode) +
           QLatin1Char('#') + QString::number(collectionId);
}

// A row that cannot be converted is logged under the operation's name and left out, so one bad row
// does not stop a load or a merge.
QList<FavoriteImage> rowsOf(const QueryResult& result, const char* operation)
{
    QList<FavoriteImage> rows;
    rows.reserve(result.rows.size());
    for (const ResultRow& row : result.rows) {
        QString error;
        if (auto favorite = FavoriteImage::fromRow(row, &error))
            rows.append(std::move(*favorite));
        else
            logError(QLatin1String(operation), error);
    }
    return rows;
}

// IsDeleted is selected as well, because the merge and the sending of pending rows both have to
// see removed favourites.
const QString kSelectRows =
    QStringLiteral("select id,ImageId,ImageCode,CollectionId,IsDeleted,lt,ut from FavoriteImage");

// Sends without waiting: the row keeps ut 0 until a synchronisation brings the service's stamp.
void sendInBackground(FavoriteImage record, bool removal)
{
    // The record is passed as a parameter and not captured. The lambda object is gone at the end
    // of this statement while its coroutine may still be suspended; parameters live in the
    // coroutine's own frame, captures would not.
    [](FavoriteImage favorite, bool remove) -> QCoro::Task<> {
        if (remove)
            co_await deleteFavoriteImage(std::move(favorite));
        else
            co_await saveFavoriteImage(std::move(favorite));
    }(std::move(record), removal);
}

QCoro::Task<> loadFavoritesJoined(QList<FavoriteImage>& list)
{
    // The "db." prefix reaches "books.db", attached to the personal connection for this call. The
    // joins drop a favourite whose image or book is no longer in the catalogue. Ordering by b.id
    // puts rows of the same image next to each other, which the duplicate test in the loop depends
    // on.
    const QString sql = QStringLiteral(
        "select a.id,a.ImageId,a.CollectionId,a.lt,b.*,c.name from FavoriteImage a, db.Image b, db.Book c "
        "where b.bookId=c.id and a.imageId=b.id and a.imageId<>0 and a.IsDeleted=0 order by b.id");
    const QStringList attached{booksPath()};
    co_await withDatabase(
        personalPath(),
        [&list, &sql](Database& db) -> QCoro::Task<> {
            const QueryResult result = db.rawQuery(sql);
            for (const ResultRow& row : result.rows) {
                QString error;
                auto favorite = FavoriteImage::fromRow(row, &error);
                if (!favorite) {
                    logError(QStringLiteral("loadFavoriteImages"), error);
                    continue;
                }
                // Comparing with the last entry is enough because of the order: images 5, 5, 7
                // give one entry for 5 and one for 7.
                if (!list.isEmpty() && list.constLast().imageId == favorite->imageId)
                    continue;
                favorite->bookName = row.value(QStringLiteral("name")).toString();
                const SongBookPtr book = SongBookStore::current()->bookByName(favorite->bookName);
                if (!book)
                    continue;
                favorite->book = book;
                favorite->name = row.value(QStringLiteral("n")).toString();
                favorite->no = row.value(QStringLiteral("no")).toLongLong();
                favorite->multiTag = row.value(QStringLiteral("mt")).toString();
                favorite->isAddendum = row.value(QStringLiteral("a")).toLongLong() == 1;
                favorite->gId = row.value(QStringLiteral("gid")).toLongLong();
                favorite->bId = row.value(QStringLiteral("bid")).toLongLong();
                list.append(std::move(*favorite));
            }
            co_return;
        },
        attached);
}

QCoro::Task<> matchFavoritesByFileName(QList<FavoriteImage>& list)
{
    const QString sql =
        kSelectRows +
        QStringLiteral(" where ImageId=0 and ImageCode is not null and IsDeleted=0 order by ImageCode");
    const QueryResult result = co_await queryDatabase(personalPath(), sql);
    // A named list: GCC 12 mishandles a co_await inside a range-for over a temporary.
    const QList<FavoriteImage> rows = rowsOf(result, "loadFavoriteImages");
    for (FavoriteImage favorite : rows) {
        // A usable code has exactly one bar, between book name and score. A book name or title
        // that holds a bar itself gives more than two parts, and the row is passed over.
        const QString code = favorite.imageCode.value_or(QString());
        const QStringList parts = code.split(QLatin1Char('|'));
        if (parts.size() != 2)
            continue;
        const auto store = SongBookStore::current();
        const SongBookPtr book = store->bookByName(parts.at(0));
        if (!book)
            continue;
        // The query orders by ImageCode, so equal codes follow each other and only the last entry
        // has to be compared.
        if (!list.isEmpty() && list.constLast().imageCode == favorite.imageCode)
            continue;
        // The key has no separators, so the book's own entry with that key is the reliable answer;
        // the pattern only stands in when the entry is gone.
        co_await store->loadSongsIfStale(book);
        SongPtr entry;
        for (const SongPtr& song : book->songs) {
            // The match is on the whole key, book name included, so the entry must still yield
            // exactly the text that was stored.
            if (song->id <= 0 && FavoriteStore::customScoreKey(*song) == code) {
                entry = song;
                break;
            }
        }
        if (entry) {
            favorite.name = entry->name;
            favorite.no = entry->no;
            favorite.multiTag = entry->multiTag;
            favorite.isAddendum = entry->isAddendum;
            favorite.gId = entry->gId;
            favorite.bId = entry->bId;
        } else if (!FavoriteStore::parseCustomScoreKey(code, favorite)) {
            continue;
        }
        // These entries leave with id 0 and not with their table id, so they cannot be used to
        // address a row of FavoriteImage by id.
        favorite.id = 0;
        favorite.isDeleted = false;
        favorite.uploadTimestamp = 0;
        favorite.bookName = parts.at(0);
        favorite.book = book;
        list.append(std::move(favorite));
    }
}
} // namespace

// An addendum numbered 12 with tag "a" and name "Joy" in book "Hymns" gives "Hymns|f12aJoy". This
// text is stored in ImageCode and compared as a whole by the lookups here and in the panel, so a
// change to its form would cut existing rows off from their scores.
QString FavoriteStore::customScoreKey(const Song& song)
{
    if (song.id > 0)
        return QString();
    QString bookName = song.bookName.value_or(QString());
    // The name carried by the song comes first; the book list is asked only when it is empty. If
    // that finds nothing either, the key starts with the bar.
    if (bookName.isEmpty()) {
        if (const SongBookPtr book = SongBookStore::current()->bookById(song.bookId))
            bookName = book->name;
    }
    return bookName + QLatin1Char('|') + (song.isAddendum ? QStringLiteral("f") : QString()) +
           QString::number(song.no) + song.multiTag + song.name;
}

// The fields of favorite are written only after a match, so on false it is left as it was.
bool FavoriteStore::parseCustomScoreKey(const QString& code, FavoriteImage& favorite)
{
    const QStringList parts = code.split(QLatin1Char('|'));
    if (parts.size() != 2)
        return false;
    // The groups are the addendum mark, the number, the letters and the title: "f12a Joy" gives
    // "f", "12", "a" and "Joy". Letters are taken greedily, so a title that begins with one of a
    // to f loses its start: "12dawn" reads as letters "da" and title "wn". This is why
    // matchFavoritesByFileName asks the book's own entry first. The pattern is static, so it is
    // compiled once.
    static const QRegularExpression pattern(QString::fromUtf8(
        R"((f*)(\d+)([abcdef]*)[ 、._]*([\x{4e00}-\x{9fa5}a-zA-Z 0-9,?!、，。？！：“”\(\)（）《》\-]+))"));
    const QRegularExpressionMatch match = pattern.match(parts.at(1));
    if (!match.hasMatch())
        return false;
    favorite.isAddendum = !match.captured(1).isEmpty();
    favorite.no = match.captured(2).toLongLong();
    favorite.multiTag = match.captured(3);
    favorite.name = match.captured(4);
    return true;
}

// The song is taken by value because the coroutine may outlive the caller's object. Rows marked as
// removed do not count as favourites.
QCoro::Task<bool> FavoriteStore::isFavoriteImage(Song song)
{
    const bool byId = song.id >= 1;
    const QString sql = byId
                            ? QStringLiteral("select * from FavoriteImage where ImageId=? and IsDeleted=0")
                            : QStringLiteral("select * from FavoriteImage where ImageCode=? and IsDeleted=0");
    const QVariantList parameters{byId ? QVariant(song.id) : QVariant(customScoreKey(song))};
    co_return co_await databaseHasRow(personalPath(), sql, parameters);
}

QCoro::Task<bool> FavoriteStore::addFavorite(qint64 collectionId, Song song)
{
    const qint64 now = nowSeconds();
    const QString key = customScoreKey(song);
    // The lambda may capture by reference because it is awaited here, which keeps song, key and
    // now alive in this frame. The lookup and the write that depends on it run on the same
    // connection.
    co_await withDatabase(personalPath(), [&](Database& db) -> QCoro::Task<> {
        // Neither lookup looks at IsDeleted or the collection. A removed favourite is therefore
        // revived in its old row, and adding a score that is already a favourite moves it to
        // collectionId, which the panel uses to change collections.
        if (song.id < 1) {
            if (!db.rawQuery(QStringLiteral("select * from FavoriteImage where ImageCode=?"), {key})
                     .isEmpty())
                db.execute(
                    QStringLiteral(
                        "update FavoriteImage set CollectionId=?,IsDeleted=0,lt=?,ut=0 where ImageCode=?"),
                    {collectionId, now, key});
            else
                db.execute(
                    QStringLiteral(
                        "insert into FavoriteImage(ImageId, ImageCode, CollectionId, IsDeleted, lt, ut) "
                        "values(0, ?, ?, 0, ?, 0)"),
                    {key, collectionId, now});
        } else {
            if (!db.rawQuery(QStringLiteral("select * from FavoriteImage where ImageId=?"), {song.id})
                     .isEmpty())
                db.execute(
                    QStringLiteral(
                        "update FavoriteImage set CollectionId=?,IsDeleted=0,lt=?,ut=0 where ImageId=?"),
                    {collectionId, now, song.id});
            else
                db.execute(
                    QStringLiteral("insert into FavoriteImage(ImageId, CollectionId, IsDeleted, lt, ut) "
                                   "values(?, ?, 0, ?, 0)"),
                    {song.id, collectionId, now});
        }
        co_return;
    });
    // The answer does not depend on the sending: true means the local write was done, and the row
    // keeps ut 0 whatever happens to the request.
    if (shouldSendNow()) {
        FavoriteImage record;
        record.imageId = song.id;
        record.imageCode = key;
        record.collectionId = collectionId;
        record.localTimestamp = now;
        record.loginName = PrefKeys::LoginName.get();
        sendInBackground(std::move(record), false);
    }
    co_return true;
}

// The row is marked, not deleted. It has to stay with ut 0 so that syncFavorites can still report
// the removal; without it the service's copy would come back as a new row at the next merge.
QCoro::Task<bool> FavoriteStore::removeFavorite(Song song)
{
    const qint64 now = nowSeconds();
    const QString key = customScoreKey(song);
    const bool byId = song.id > 0;
    const QString sql =
        byId ? QStringLiteral("update FavoriteImage set IsDeleted=1,lt=?,ut=0 where ImageId=?")
             : QStringLiteral("update FavoriteImage set IsDeleted=1,lt=?,ut=0 where ImageCode=?");
    const QVariantList parameters{now, byId ? QVariant(song.id) : QVariant(key)};
    co_await executeOnFile(personalPath(), sql, parameters);
    if (shouldSendNow()) {
        FavoriteImage record;
        record.imageId = song.id;
        record.imageCode = key;
        record.localTimestamp = now;
        record.loginName = PrefKeys::LoginName.get();
        sendInBackground(std::move(record), true);
    }
    co_return true;
}

QCoro::Task<qint64> FavoriteStore::latestFavoriteUploadTime()
{
    const QString sql = QStringLiteral("select MAX(ut) as maxTime from FavoriteImage");
    const QueryResult result = co_await queryDatabase(personalPath(), sql);
    if (!result.ok() || result.isEmpty())
        co_return 0;
    // MAX over an empty table still gives one row, holding null, so the emptiness test above does
    // not cover that case and the value is tested by itself.
    const QVariant value = result.firstRow().value(QStringLiteral("maxTime"));
    co_return value.isNull() ? 0 : value.toLongLong();
}

void FavoriteStore::mergeServerFavorites(Database& db, const QList<FavoriteImage>& serverRows,
                                         QList<FavoriteImage>& local)
{
    // A service row finds its local row by lookup, so a large list merges in linear time.
    QHash<QString, qsizetype> byIdentity;
    byIdentity.reserve(local.size());
    for (qsizetype i = 0; i < local.size(); ++i) {
        const FavoriteImage& row = local.at(i);
        const QString key = matchKey(row.imageId, row.imageCode.value_or(QString()), row.collectionId);
        // With two local rows of the same identity the first one keeps the place in the index.
        if (!byIdentity.contains(key))
            byIdentity.insert(key, i);
    }
    for (const FavoriteImage& server : serverRows) {
        const auto found = byIdentity.constFind(
            matchKey(server.imageId, server.imageCode.value_or(QString()), server.collectionId));
        // A removal of something not held here needs no work. Inserted rows are not added to
        // local, so afterwards local is not a full picture of the table.
        if (found == byIdentity.constEnd()) {
            if (!server.isDeleted)
                db.execute(
                    QStringLiteral(
                        "insert into FavoriteImage(ImageId, ImageCode, CollectionId, IsDeleted, lt, ut) "
                        "values(?, ?, ?, ?, ?, ?)"),
                    {server.imageId, databaseText(server.imageCode), server.collectionId, 0,
                     server.localTimestamp, server.uploadTimestamp});
            continue;
        }
        FavoriteImage& row = local[*found];
        // With a local lt of 200, a service row of 150 is ignored and the local ut stays as it is,
        // so an unsent change is still sent later. A service row of 200 or more is applied. The
        // tie has to go to the service, since a row that comes back with its own lt gets its
        // upload stamp this way.
        if (server.localTimestamp < row.localTimestamp)
            continue;
        row.uploadTimestamp = server.uploadTimestamp;
        // By the row's own id: another collection's row of the same image is a favourite of its own.
        if (server.isDeleted)
            db.execute(QStringLiteral("delete from FavoriteImage where id=?"), {row.id});
        else
            db.execute(
                QStringLiteral("update FavoriteImage set CollectionId=?,IsDeleted=0,lt=?,ut=? where id=?"),
                {server.collectionId, server.localTimestamp, server.uploadTimestamp, row.id});
    }
}

QCoro::Task<bool> FavoriteStore::syncFavorites(QString loginName, qint64 since)
{
    const auto fetched = co_await fetchFavoriteImages(loginName, since);
    if (fetched.success()) {
        const QList<FavoriteImage> serverRows = fetched.data();
        // The local rows are read after the fetch and inside the transaction, so a change made
        // while the fetch waited is judged by its own stamp.
        co_await inTransaction(personalPath(), [&serverRows](Database& db) -> QCoro::Task<> {
            QList<FavoriteImage> local = rowsOf(db.rawQuery(kSelectRows), "syncFavorites");
            mergeServerFavorites(db, serverRows, local);
            co_return;
        });
        // Posted after the transaction has ended, so a listener that reloads reads the merged
        // rows.
        postAppEvent(FavoriteEvent{FavoriteChange::refresh, {}});
    } else {
        showToast(QStringLiteral("同步失败"));
        logMessage(QStringLiteral("checkImagesOnline ") + fetched.error().value_or(RequestError{}).message);
    }
    // Read after the merge, so a row that has just received the service's stamp is not sent again.
    // Removed rows are included.
    const QString pendingSql = kSelectRows + QStringLiteral(" where ut=0");
    const QueryResult pending = co_await queryDatabase(personalPath(), pendingSql);
    // A named list: GCC 12 mishandles a co_await inside a range-for over a temporary.
    const QList<FavoriteImage> pendingRows = rowsOf(pending, "syncFavorites");
    for (FavoriteImage favorite : pendingRows) {
        favorite.loginName = loginName;
        // Catalogue rows are inserted without an ImageCode. The empty text gives them the same
        // form that addFavorite and removeFavorite send.
        if (!favorite.imageCode)
            favorite.imageCode = QString();
        if (favorite.isDeleted)
            co_await deleteFavoriteImage(std::move(favorite));
        else
            co_await saveFavoriteImage(std::move(favorite));
    }
    // Only the fetch decides the answer; the results of the sends above are not looked at.
    co_return fetched.success();
}

QCoro::Task<QList<FavoriteImage>> FavoriteStore::loadFavoriteImages()
{
    QList<FavoriteImage> list;
    // Both passes append to the same list, which lives in this frame, so they are awaited one
    // after the other and catalogue scores come before self-added ones.
    co_await loadFavoritesJoined(list);
    co_await matchFavoritesByFileName(list);
    co_return list;
}
