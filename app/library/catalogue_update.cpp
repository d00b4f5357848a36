/*
 * Merges book and score records from the catalogue service into the local database and then into
 * the book list in memory, and can first put the shipped catalogue back. An update passes the
 * newest known stamps to the service, writes the answer in one transaction, and touches memory and
 * the stored stamps only after the commit. The changes it returns drive the toast and the
 * reloading of score lists. A reset ends with the same update, after restoring the file, reloading
 * the list and scanning custom books.
 */
#include "app/library/catalogue_update.h"

#include "app/core/enums.h"
#include "app/core/event_bus.h"
#include "app/core/logger.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/time_utils.h"
#include "app/core/toast_util.h"
#include "app/library/database_access.h"
#include "app/library/database_locks.h"
#include "app/library/database_setup.h"
#include "app/library/score_entries.h"
#include "app/library/song_book_store.h"
#include "app/service/catalogue_api.h"
#include "app/service/rest_client.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString booksPath()
{
    return databaseFilePath(QLatin1String(kBooksDatabase));
}

// The folder of a renamed book follows its name, built as every book path is built. A name
// that reduces to nothing or a rename that fails is logged and left; the book keeps its scores.
void moveBookFolder(const QString& oldName, const QString& newName)
{
    const QString oldPart = safeNameComponent(oldName);
    const QString newPart = safeNameComponent(newName);
    if (oldPart.isEmpty() || newPart.isEmpty()) {
        logError(QStringLiteral("updateOnline rename"), QStringLiteral("unusable book name"));
        return;
    }
    const QString root = dataRootPath();
    const QString from = joinPath(root, oldPart);
    const QString to = joinPath(root, newPart);
    // An existing target is left alone, so nothing is merged or overwritten. This also covers two
    // names that reduce to the same component, where from and to are one folder.
    if (from.isEmpty() || to.isEmpty() || !QFileInfo(from).isDir() || QFileInfo::exists(to))
        return;
    if (!QDir().rename(from, to))
        logError(QStringLiteral("updateOnline rename"), from + QStringLiteral(" -> ") + to);
}

// Replaces the row instead of updating it, because a book matched by name may get another id:
// local id 5 and record id 9 delete row 5 and insert row 9. It has to run in a savepoint, so that
// a failed insert also brings the deleted row back. Without a local book oldId is ignored.
bool writeBookRow(Database& db, const SongBook& record, qint64 oldId, bool hadLocal)
{
    if (hadLocal && !db.execute(QStringLiteral("delete from Book where id=") + QString::number(oldId)))
        return false;
    const QVariantList values{record.id,        record.name,       record.bookType, record.remark,
                              record.timestamp, record.orderIndex, record.categorys};
    return db.execute(QStringLiteral("insert into Book(id, name, bookType, remark, ts, oid, mt, categorys) "
                                     "values(?, ?, ?, ?, ?, ?, 0, ?)"),
                      values);
}

// Looks for the row by number, tag, addendum flag and book, not by id, so a score that arrives
// under a new id updates its row, id included, instead of adding a second one. A deletion goes by
// id alone. False means that a statement failed and the caller's savepoint has to undo the record.
bool writeScoreRow(Database& db, const Song& s)
{
    if (s.isDeleted)
        return db.execute(QStringLiteral("delete from Image where id=") + QString::number(s.id));
    // Derived from the name for both the update and the insert, so a renamed score gets a matching
    // key.
    const QString key = searchKeyOf(s.name);
    const QVariantList identity{s.no, s.multiTag, s.isAddendum ? 1 : 0, s.bookId};
    const auto found =
        db.rawQuery(QStringLiteral("select * from Image where no=? and mt=? and a=? and bookId=?"), identity);
    if (!found.ok())
        return false;
    if (!found.isEmpty()) {
        QVariantList values{s.id,          s.name,     key,      s.gId,       s.bId,     s.numberOfStrokes,
                            s.firstLetter, s.category, s.remark, s.timestamp, s.fileSize};
        // The 11 SET values come first and the 4 identity values last, in the order of the 15
        // placeholders. A new column must take the same place in the statement and in the list.
        values += identity;
        return db.execute(QStringLiteral("update Image set id=?,n=?,key=?,gid=?,bid=?,numberOfStrokes=?,"
                                         "firstLetter=?,category=?,remark=?,ts=?,fs=? "
                                         "where no=? and mt=? and a=? and bookId=?"),
                          values);
    }
    const QVariantList values{s.id,
                              s.bookId,
                              s.name,
                              key,
                              s.no,
                              s.multiTag,
                              s.isAddendum ? 1 : 0,
                              s.gId,
                              s.bId,
                              s.numberOfStrokes,
                              s.firstLetter,
                              s.category,
                              s.remark,
                              s.timestamp,
                              s.fileSize};
    return db.execute(
        QStringLiteral("insert into Image(id, bookId, n, key, no, mt, a, gid, bid, numberOfStrokes, "
                       "firstLetter, category, remark, ts, fs) "
                       "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        values);
}

SongBookPtr localBookFor(const SongBookStore& store, const SongBook& record)
{
    // The id decides; the name is a fallback for a local book whose id differs from the record's.
    if (SongBookPtr book = store.bookById(record.id))
        return book;
    return store.bookByName(record.name);
}

// Copies the record into the local book once its rows are written.
void takeOver(const SongBookPtr& local, const SongBook& record)
{
    // The old name is needed to find the folder, so this must run before the name is overwritten
    // below.
    if (local->name != record.name) {
        moveBookFolder(local->name, record.name);
        for (const SongPtr& song : local->songs)
            song->bookName = record.name;
    }
    // The local object is filled in, not replaced, so its loaded songs and its followed mark stay.
    local->name = record.name;
    local->remark = record.remark;
    local->orderIndex = record.orderIndex;
    local->timestamp = record.timestamp;
    local->categorys = record.categorys;
    local->bookType = record.bookType;
    local->modifyTime = 0;
    local->id = record.id;
}
} // namespace

QCoro::Task<CatalogueChanges> applyCatalogueChanges(QList<SongBookPtr> books, QList<SongPtr> scores)
{
    const auto store = SongBookStore::current();
    const CatalogueTimestamps lower = co_await maxCatalogueTimestamps();
    CatalogueChanges changes;
    // Both maxima start at the stamps already known, and only records that were kept can raise
    // them.
    qint64 largestBook = lower.book;
    qint64 largestImage = lower.image;
    // Memory follows the file only once the transaction is committed.
    QList<std::pair<SongBookPtr, SongBookPtr>> takeOvers;
    QList<SongBookPtr> additions;
    // The lambda works on this coroutine's locals by reference. They stay alive because the
    // coroutine waits here until the transaction has ended.
    const bool committed = co_await inTransaction(booksPath(), [&](Database& db) -> QCoro::Task<> {
        for (const SongBookPtr& record : books) {
            if (!record)
                continue;
            SongBookPtr local = localBookFor(*store, *record);
            // A book taken over earlier in this update is found by the id it is about to get.
            for (const auto& [pending, source] : takeOvers) {
                if (!local && (source->id == record->id || source->name == record->name))
                    local = pending;
            }
            const bool kept = db.inSavepoint(
                [&]() { return writeBookRow(db, *record, local ? local->id : 0, bool(local)); });
            if (!kept) {
                logError(QStringLiteral("updateOnline book record"), QString::number(record->id));
                continue;
            }
            largestBook = std::max(largestBook, record->timestamp);
            if (local) {
                takeOvers.append({local, record});
            } else {
                additions.append(record);
                if (!changes.newBooks.contains(record->id))
                    changes.newBooks.append(record->id);
            }
        }
        for (const SongPtr& score : scores) {
            if (!score)
                continue;
            const bool kept = db.inSavepoint([&]() { return writeScoreRow(db, *score); });
            if (!kept) {
                logError(QStringLiteral("updateOnline image record"), QString::number(score->id));
                continue;
            }
            largestImage = std::max(largestImage, score->timestamp);
            if (score->isDeleted)
                continue;
            // Scores of a book that is new in this update do not list it as changed too, and
            // several scores of one book list it once.
            if (!changes.newBooks.contains(score->bookId) && !changes.changedBooks.contains(score->bookId))
                changes.changedBooks.append(score->bookId);
        }
        co_return;
    });
    if (!committed) {
        logError(QStringLiteral("updateOnline"), QStringLiteral("catalogue changes not written"));
        // The lists in changes were filled while the transaction ran and name rows that were not
        // committed, so an empty result is returned instead. Memory and the stored stamps are
        // still untouched at this point.
        co_return CatalogueChanges();
    }
    for (const auto& [local, record] : takeOvers)
        takeOver(local, *record);
    for (const SongBookPtr& record : additions) {
        if (!store->bookById(record->id))
            store->append(record);
    }
    // The stored stamps only move forward; an update that brings nothing newer leaves them as they
    // are.
    if (PrefKeys::BookTimestamp.get() < largestBook)
        PrefKeys::BookTimestamp.set(largestBook);
    if (PrefKeys::ImageTimestamp.get() < largestImage)
        PrefKeys::ImageTimestamp.set(largestImage);
    changes.committed = true;
    co_return changes;
}

// New books A and B with a followed changed book C give "新增歌本：A,B", a line break and "更新歌本：C". A
// changed book that is not followed is still marked and reloaded, but not named. Ids without a
// book in the store are passed over.
QString noteCatalogueChanges(const CatalogueChanges& changes)
{
    const auto store = SongBookStore::current();
    QString text;
    for (qint64 id : changes.newBooks) {
        const SongBookPtr book = store->bookById(id);
        if (!book)
            continue;
        text += text.isEmpty() ? QStringLiteral("新增歌本：") + book->name : QStringLiteral(",") + book->name;
        store->markChanged(book);
    }
    bool firstFollowed = true;
    for (qint64 id : changes.changedBooks) {
        const SongBookPtr book = store->bookById(id);
        if (!book)
            continue;
        store->markChanged(book);
        // Only a list that holds scores is emptied and loaded again; an empty one is left as it
        // is.
        if (!book->songs.isEmpty()) {
            book->songs.clear();
            store->loadSongsIfStale(book);
        }
        if (!book->isFollowed)
            continue;
        if (firstFollowed) {
            if (!text.isEmpty())
                text += QLatin1Char('\n');
            text += QStringLiteral("更新歌本：") + book->name;
            firstFollowed = false;
        } else {
            text += QLatin1Char(',') + book->name;
        }
    }
    return text;
}

QCoro::Task<> updateCatalogueOnline()
{
    if (!isOnline())
        co_return;
    const CatalogueTimestamps lower = co_await maxCatalogueTimestamps();
    const auto books = co_await fetchCatalogueBooks(lower.book);
    if (!books.success()) {
        logError(QStringLiteral("updateOnline book"), requestResultErrorText(books));
        co_return;
    }
    // Both answers must be there before anything is written, so failing here also drops the books
    // already fetched.
    const auto images = co_await fetchCatalogueImages(PrefKeys::LoginName.get(), lower.image);
    if (!images.success()) {
        logError(QStringLiteral("updateOnline image"), requestResultErrorText(images));
        co_return;
    }
    const CatalogueChanges changes = co_await applyCatalogueChanges(books.data(), images.data());
    // After a failed commit the lists are empty, so no toast appears, yet the notice below is
    // still posted.
    const QString notice = noteCatalogueChanges(changes);
    if (!notice.isEmpty())
        showToast(notice);
    postAppEvent(AppNoticeEvent{AppNotice::updateCatalogue});
}

namespace {
// One flag for the whole process, handed out by reference so that resetCatalogue can set it and
// catalogueResetRunning can read it.
bool& resetRunning()
{
    static bool running = false;
    return running;
}
} // namespace

QCoro::Task<bool> restoreShippedCatalogue()
{
    const QString path = booksPath();
    // The guard lives until the coroutine returns, so the lock covers the unpacking and the
    // setting of both stamps.
    auto guard = co_await DatabaseLocks::lockFor(path).lock();
    releaseKeptDatabases();
    const auto outcome = unpackDatabaseAsset(QStringLiteral("books.zip"), QLatin1String(kBooksDatabase),
                                             databaseFolderPath(), DatabaseSetup::catalogueTables());
    if (outcome != DatabaseSetup::UnpackOutcome::written) {
        logError(QStringLiteral("resetCatalogue"),
                 QStringLiteral("the shipped catalogue could not be unpacked"));
        co_return false;
    }
    // The stamps must go back together with the file. applyCatalogueChanges only raises them, so
    // the newer ones would otherwise stay beside the older catalogue.
    PrefKeys::BookTimestamp.set(DatabaseSetup::kShippedBookTimestamp);
    PrefKeys::ImageTimestamp.set(DatabaseSetup::kShippedImageTimestamp);
    co_return true;
}

bool catalogueResetRunning()
{
    return resetRunning();
}

QCoro::Task<bool> resetCatalogue(CustomBookScanner customBooks)
{
    if (resetRunning())
        co_return false;
    // Nothing suspends between the test and this line, so a second call on the same thread cannot
    // slip in between.
    resetRunning() = true;
    // A failed restore does not stop the reset; the remaining steps then work on the old
    // catalogue.
    co_await restoreShippedCatalogue();
    const auto store = SongBookStore::current();
    co_await store->reload();
    co_await customBooks.scan(store);
    co_await updateCatalogueOnline();
    resetRunning() = false;
    co_return true;
}
