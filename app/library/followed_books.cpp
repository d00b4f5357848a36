/*
 * Keeps the local table Book and the service's records of followed books in step. The column ts
 * links the functions: a local change is written with 0, a fetched record brings its own
 * timestamp, and rows still at 0 are uploaded at the end of a synchronisation. After a log-in, the
 * largest stored timestamp becomes the lower bound of the fetch.
 */
#include "app/library/followed_books.h"

#include "app/core/enums.h"
#include "app/core/event_bus.h"
#include "app/core/logger.h"
#include "app/core/preference_keys.h"
#include "app/library/database_access.h"
#include "app/library/song_book_store.h"
#include "app/service/catalogue_api.h"
#include "app/service/rest_client.h"

#include <QHash>

namespace {
QString personalPath()
{
    return databaseFilePath(QLatin1String(kPersonalDatabase));
}

struct LocalRow
{
    bool isFavorite = false;
    qint64 orderIndex = 99;
    qint64 ts = 0;
};
} // namespace

QCoro::Task<> setFavorite(SongBookPtr book)
{
    if (!book)
        co_return;
    // Copied before the first suspension, so the row and the upload carry the same values even if
    // the shared book changes in between.
    const qint64 id = book->id;
    const bool followed = book->isFollowed;
    const qint64 order = book->customOrder;
    // Named, not a temporary of the awaited expression: GCC 12 destroys such a lambda's captures
    // twice.
    const auto write = [id, followed, order](Database& db) -> QCoro::Task<> {
        const QVariantList parameters{id, followed ? 1 : 0, order};
        // Deleting first lets one path serve both a new book and one that already has a row.
        db.execute(QStringLiteral("delete from Book where BookId=") + QString::number(id));
        db.execute(QStringLiteral("insert into Book(BookId,IsFavorite,OrderIndex,ts)values(?, ?, ?,0)"),
                   parameters);
        co_return;
    };
    co_await inTransaction(personalPath(), write);
    // Checked only after the local write, so a change made offline or logged out is still stored
    // and waits with ts 0.
    const QString loginName = PrefKeys::LoginName.get();
    if (!isOnline() || loginName.isEmpty())
        co_return;
    FollowedBook record;
    record.bookId = id;
    record.isMarked = followed;
    record.customOrder = order;
    record.timestamp = 0;
    record.loginName = loginName;
    const auto result = co_await uploadBookOrder(record);
    // An upload never touches the row, whatever its outcome. It stays at ts 0, and the next
    // syncFollowedBooks either confirms it or sends it again.
    if (!result.success() && !requestResultErrorText(result).isEmpty())
        logError(QStringLiteral("setFavorite"), requestResultErrorText(result));
}

QCoro::Task<> syncFollowedBooks(QString loginName, qint64 lowerBound)
{
    const auto fetched = co_await fetchFollowedBooks(loginName, lowerBound);
    if (fetched.success()) {
        const QList<FollowedBook> records = fetched.data();
        // Capturing records by reference holds because it lives in this coroutine's frame, which
        // stays suspended until the transaction ends.
        co_await inTransaction(personalPath(), [&records](Database& db) -> QCoro::Task<> {
            for (const FollowedBook& record : records) {
                // Each record has its own savepoint and the loop ignores the outcome, so one
                // failing record does not keep the following ones from being tried.
                db.inSavepoint([&db, &record]() {
                    const QVariantList key{record.bookId};
                    const auto local = db.rawQuery(
                        QStringLiteral("select IsFavorite,OrderIndex,ts from Book where BookId=?"), key);
                    if (!local.ok())
                        return false;
                    if (!local.isEmpty()) {
                        const ResultRow& row = local.firstRow();
                        // Example: the local row has flag 1, order 5, ts 0. A record with flag 0,
                        // order 5, ts 900 differs, so the row stays and is uploaded below. A
                        // record with flag 1, order 5, ts 900 matches, so the row takes ts 900 and
                        // counts as sent. A row with ts 700 is replaced in both cases.
                        const bool unsent = row.value(QStringLiteral("ts")).toLongLong() == 0;
                        const bool sameState =
                            (row.value(QStringLiteral("IsFavorite")).toLongLong() == 1) == record.isMarked &&
                            row.value(QStringLiteral("OrderIndex")).toLongLong() == record.customOrder;
                        // An unsent change the service does not hold yet wins over its older copy.
                        if (unsent && !sameState)
                            return true;
                    }
                    const QVariantList values{record.bookId, record.isMarked ? 1 : 0, record.customOrder,
                                              record.timestamp};
                    if (!db.execute(QStringLiteral("delete from Book where BookId=?"), key) ||
                        !db.execute(QStringLiteral("insert into Book(BookId, IsFavorite, OrderIndex, ts) "
                                                   "values(?, ?, ?, ?)"),
                                    values))
                        return false;
                    // Done after both statements succeeded, so the loaded book does not run ahead
                    // of the table. A book that is not in the store is skipped.
                    if (const SongBookPtr book = SongBookStore::current()->bookById(record.bookId))
                        book->isFollowed = record.isMarked;
                    return true;
                });
            }
            co_return;
        });
        // Posted after the transaction was awaited, so a listener that reads the table finds the
        // merged rows.
        postAppEvent(AppNoticeEvent{AppNotice::updateCatalogue});
    } else {
        logError(QStringLiteral("checkBooksOnline"), requestResultErrorText(fetched));
    }

    // Runs even when the fetch failed. Querying after the merge matters: rows just confirmed by a
    // record have a timestamp and are no longer sent.
    const auto unsent = co_await queryDatabase(
        personalPath(), QStringLiteral("select BookId,IsFavorite,OrderIndex from Book where ts=0"));
    for (const ResultRow& row : unsent.rows) {
        FollowedBook record;
        record.bookId = row.value(QStringLiteral("BookId")).toLongLong();
        record.isMarked = row.value(QStringLiteral("IsFavorite")).toLongLong() == 1;
        record.customOrder = row.value(QStringLiteral("OrderIndex")).toLongLong();
        record.timestamp = 0;
        record.loginName = loginName;
        const auto sent = co_await uploadBookOrder(record);
        // A failure is only logged; the loop goes on with the next row, and this one keeps ts 0
        // for a later run.
        if (!sent.success())
            logError(QStringLiteral("checkBooksOnline addOrUpdateBookCustom"), requestResultErrorText(sent));
    }
}

QCoro::Task<qint64> latestFollowedBookTime()
{
    const auto result =
        co_await queryDatabase(personalPath(), QStringLiteral("select MAX(ts) as maxTime from Book"));
    if (!result.ok() || result.isEmpty())
        co_return 0;
    // MAX over an empty table still returns one row, holding NULL, so isEmpty alone would not
    // catch that case. Stamps 0, 700 and 900 give 900.
    const QVariant value = result.firstRow().value(QStringLiteral("maxTime"));
    co_return value.isNull() ? 0 : value.toLongLong();
}

QCoro::Task<> syncFollowedBooksAfterLogin(QString loginName)
{
    const qint64 lowerBound = co_await latestFollowedBookTime();
    co_await syncFollowedBooks(loginName, lowerBound);
}
