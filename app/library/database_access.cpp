#include "app/library/database_access.h"

#include "app/library/database_locks.h"
#include "app/core/app_environment.h"
#include "app/core/logger.h"
#include "app/core/paths.h"

#include <exception>

QString databaseFolderPath()
{
    // Before the folders are known there is no database folder: never one relative to the working folder.
    if (AppEnvironment::supportDir.isEmpty())
        return QString();
    return joinPath(AppEnvironment::supportDir, QStringLiteral(".db"));
}

QString databaseFilePath(const QString& fileName)
{
    if (AppEnvironment::supportDir.isEmpty())
        return QString();
    return joinPath(AppEnvironment::supportDir, QStringLiteral(".db"), fileName);
}

QString offlineDatabasePath()
{
    return databaseFilePath(QLatin1String(kOfflineDatabase));
}

namespace {
const char* const kAttachAliases[] = {"db", "db2"};
} // namespace

QCoro::Task<bool> withDatabase(QString path, DatabaseAction action, QStringList attachedPaths)
{
    if (path.isEmpty() || attachedPaths.contains(QString())) {
        // SQLite would open an empty name as a private temporary database.
        logError(QStringLiteral("withDatabase"), QStringLiteral("no database path"));
        co_return false;
    }
    if (attachedPaths.size() > 2) {
        logError(path, QStringLiteral("cannot attach more than two files"));
        co_return false;
    }
    QStringList allPaths = attachedPaths;
    allPaths.prepend(path);
    const auto guards = co_await DatabaseLocks::lockAll(allPaths);

    QString error;
    const auto database = Database::open(path, &error);
    if (!database) {
        logError(path, error);
        co_return false;
    }
    int attached = 0;
    for (const QString& other : attachedPaths) {
        const QString alias = QLatin1String(kAttachAliases[attached]);
        if (!database->execute(QStringLiteral("ATTACH DATABASE ? AS '%1'").arg(alias), {other})) {
            logError(path, QStringLiteral("cannot attach ") + other);
            break;
        }
        ++attached;
    }
    bool finished = false;
    if (attached == attachedPaths.size()) {
        try {
            co_await action(*database);
            finished = true;
        } catch (const std::exception& e) {
            logError(path, QString::fromUtf8(e.what()));
        } catch (...) {
            logError(path, QStringLiteral("unknown error"));
        }
    }
    for (int i = attached - 1; i >= 0; --i)
        database->execute(QStringLiteral("DETACH DATABASE '%1'").arg(QLatin1String(kAttachAliases[i])));
    co_return finished;
}

QCoro::Task<QueryResult> queryDatabase(QString path, QString sql, QVariantList parameters)
{
    QueryResult result;
    const bool finished = co_await withDatabase(path, [&](Database& db) -> QCoro::Task<> {
        result = db.rawQuery(sql, parameters);
        co_return;
    });
    if (!finished)
        co_return QueryResult::failure(QStringLiteral("the database could not be read: ") + path);
    co_return result;
}

QCoro::Task<bool> databaseHasRow(QString path, QString sql, QVariantList parameters)
{
    bool hasRow = false;
    co_await withDatabase(path, [&](Database& db) -> QCoro::Task<> {
        hasRow = !db.rawQuery(sql, parameters).rows.isEmpty();
        co_return;
    });
    co_return hasRow;
}

QCoro::Task<bool> executeOnFile(QString path, QString sql, QVariantList parameters)
{
    bool ok = false;
    co_await withDatabase(path, [&](Database& db) -> QCoro::Task<> {
        ok = db.execute(sql, parameters);
        co_return;
    });
    co_return ok;
}

QCoro::Task<bool> inTransaction(QString path, DatabaseAction action)
{
    bool committed = false;
    co_await withDatabase(path, [&](Database& db) -> QCoro::Task<> {
        if (!db.execute(QStringLiteral("BEGIN TRANSACTION")))
            co_return;
        const int failuresBefore = db.failureCount();
        // An error escaping the action leaves the transaction open; closing the file rolls it back.
        co_await action(db);
        if (db.failureCount() == failuresBefore && db.execute(QStringLiteral("COMMIT"))) {
            committed = true;
            co_return;
        }
        logError(db.describe(), QStringLiteral("transaction rolled back"));
        db.execute(QStringLiteral("ROLLBACK"));
    });
    co_return committed;
}
