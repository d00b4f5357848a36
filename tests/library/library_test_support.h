#pragma once

// Small helpers shared by the library tests: real database files made from the shipped schema.

#include "app/library/database.h"
#include "app/library/database_access.h"
#include "app/library/model/song_book.h"
#include "tests/support/test_environment.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTest>

namespace LibraryTest {
// Runs the loop until a task started earlier has finished, for tasks that run side by side and
// finish in an order of their own.
template <class T> bool finishes(const QCoro::Task<T>& task, int timeoutMs = 5000)
{
    return waitUntil([&]() { return task.isReady(); }, timeoutMs);
}

inline QString schemaText(const QString& name)
{
    QFile file(QStringLiteral(VELMORA_SOURCE_DIR "/assets/sql/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Makes a database file from the given SQL files of assets/sql (schema first) and extra SQL.
inline bool makeDatabase(const QString& path, const QStringList& sqlFiles,
                         const QString& extraSql = QString())
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    auto db = Database::open(path);
    if (!db)
        return false;
    for (const QString& file : sqlFiles) {
        const QString sql = schemaText(file);
        if (sql.isEmpty() || !db->execute(sql))
            return false;
    }
    return extraSql.isEmpty() || db->execute(extraSql);
}

inline bool makeCatalogue(const QString& extraSql = QString())
{
    return makeDatabase(databaseFilePath(QLatin1String(kBooksDatabase)), {QStringLiteral("books_schema.sql")},
                        extraSql);
}

inline bool makePersonal(const QString& extraSql = QString())
{
    return makeDatabase(databaseFilePath(QLatin1String(kPersonalDatabase)),
                        {QStringLiteral("personal_schema.sql")}, extraSql);
}

inline bool makeOffline(const QString& extraSql = QString())
{
    return makeDatabase(offlineDatabasePath(), {QStringLiteral("offline_schema.sql")}, extraSql);
}

// Runs one query synchronously on a file, outside the access layer's locks.
inline QueryResult query(const QString& path, const QString& sql, const QVariantList& parameters = {})
{
    auto db = Database::open(path);
    return db ? db->rawQuery(sql, parameters) : QueryResult();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
// A book as the book list holds it; the own book (type 2) has no stamp, so it counts as custom.
inline SongBookPtr book(qint64 id, const QString& name, qint64 type, qint64 orderIndex, bool followed,
                        const QString& remark = QString())
{
    auto made = SongBookPtr::create(id, name, type);
    made->orderIndex = orderIndex;
    made->isFollowed = followed;
    made->remark = remark;
    made->timestamp = type == 2 ? 0 : 1;
    return made;
}
} // namespace LibraryTest
