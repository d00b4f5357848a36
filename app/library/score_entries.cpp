/*
 * Keeps the rows of scores and books in the books database up to date and reads its highest ids
 * and timestamps. Scores are addressed by number, letters, appendix flag and book rather than by
 * row id, and the same four values serve the lookup and both updates. The maximum queries share
 * one conversion that turns an unusable result into 0.
 */
#include "app/library/score_entries.h"

#include "app/core/logger.h"
#include "app/library/database_access.h"

#include <QMetaType>

namespace {
QString booksPath()
{
    return databaseFilePath(QLatin1String(kBooksDatabase));
}

// The order must follow the placeholders no, mt, a, bookId in each statement using it. The flag is
// bound as integer 1 or 0.
QVariantList identityOf(const Song& song)
{
    return {song.no, song.multiTag, qint64(song.isAddendum ? 1 : 0), song.bookId};
}

// max() over an empty table is null: that reads as 0, not as a failure.
qint64 integerOf(const QueryResult& result, const QString& column)
{
    if (result.rows.isEmpty())
        return 0;
    const QVariant value = result.firstRow().value(column);
    if (value.isNull())
        return 0;
    if (value.typeId() == QMetaType::LongLong)
        return value.toLongLong();
    // A value stored as another type is parsed from its text: "17" gives 17, "abc" gives 0.
    bool ok = false;
    const qint64 parsed = value.toString().toLongLong(&ok);
    return ok ? parsed : 0;
}
} // namespace

QCoro::Task<> saveScoreFilePaths(SongPtr song)
{
    if (!song)
        co_return;
    // The lambda may capture by reference because this coroutine, which holds song, waits until it
    // has finished.
    co_await withDatabase(booksPath(), [&](Database& db) -> QCoro::Task<> {
        const QVariantList identity = identityOf(*song);
        // A score without a row is left alone; nothing is inserted.
        if (db.rawQuery(QStringLiteral("select * from Image where no=? and mt=? and a=? and bookId=?"),
                        identity)
                .rows.isEmpty())
            co_return;
        QVariantList parameters{song->name,
                                song->key,
                                databaseText(song->imagePath),
                                databaseText(song->songPath),
                                databaseText(song->accompanimentPath),
                                databaseText(song->recordingPath)};
        // Six new values come first, then the four identity values, matching the ten placeholders
        // from left to right.
        parameters << identity;
        db.execute(
            QStringLiteral("update Image set n=?,key=?,ip=?,gp=?,bp=?,rp=? where no=? and mt=? and a=? and "
                           "bookId=?"),
            parameters);
    });
}

QCoro::Task<> clearRecordingPath(SongPtr song)
{
    if (!song)
        co_return;
    // Only the row changes; recordingPath and hasRecording of the object keep their values.
    co_await executeOnFile(
        booksPath(), QStringLiteral("update Image set rp=null where no=? and mt=? and a=? and bookId=?"),
        identityOf(*song));
}

QCoro::Task<qint64> maxBookId()
{
    const auto result =
        co_await queryDatabase(booksPath(), QStringLiteral("select max(id) as maxId from Book"));
    // 0 stands for a failed query as well as for an empty table.
    co_return result.ok() ? integerOf(result, QStringLiteral("maxId")) : 0;
}

QCoro::Task<CatalogueTimestamps> maxCatalogueTimestamps()
{
    CatalogueTimestamps stamps;
    co_await withDatabase(booksPath(), [&](Database& db) -> QCoro::Task<> {
        stamps.book = integerOf(db.rawQuery(QStringLiteral("select max(ts) as maxTs from Book")),
                                QStringLiteral("maxTs"));
        stamps.image = integerOf(db.rawQuery(QStringLiteral("select max(ts) as maxTs from Image")),
                                 QStringLiteral("maxTs"));
        co_return;
    });
    co_return stamps;
}

QCoro::Task<> deleteBook(qint64 bookId)
{
    // Both statements in one transaction, so a book never loses its row but keeps its entries.
    co_await inTransaction(booksPath(), [&](Database& db) -> QCoro::Task<> {
        // The id is an integer, so its text holds only digits and perhaps a minus sign and needs
        // no quoting.
        db.execute(QStringLiteral("delete from Image where bookId=") + QString::number(bookId));
        db.execute(QStringLiteral("delete from Book where id=") + QString::number(bookId));
        co_return;
    });
}
