#include "app/library/database_access.h"

#include "app/core/app_environment.h"
#include "app/core/logger.h"
#include "app/core/paths.h"
#include "app/library/database_locks.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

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
// Negative: kibibytes of page cache per file of a kept connection.
constexpr int kKeptCacheKiB = -16384;

bool usablePaths(const QString& path, const QStringList& attachedPaths)
{
    if (path.isEmpty() || attachedPaths.contains(QString())) {
        // SQLite would open an empty name as a private temporary database.
        logError(QStringLiteral("withDatabase"), QStringLiteral("no database path"));
        return false;
    }
    if (attachedPaths.size() > 2) {
        logError(path, QStringLiteral("cannot attach more than two files"));
        return false;
    }
    return true;
}

// The file with the others attached as 'db' and 'db2', or none (logged).
std::unique_ptr<Database> openAttached(const QString& path, const QStringList& attachedPaths)
{
    QString error;
    auto database = Database::open(path, &error);
    if (!database) {
        logError(path, error);
        return nullptr;
    }
    for (int i = 0; i < attachedPaths.size(); ++i) {
        const QString alias = QLatin1String(kAttachAliases[i]);
        const QString attach = QStringLiteral("ATTACH DATABASE ? AS '%1'").arg(alias);
        if (!database->execute(attach, {attachedPaths.at(i)})) {
            logError(path, QStringLiteral("cannot attach ") + attachedPaths.at(i));
            return nullptr;
        }
    }
    return database;
}

QCoro::Task<bool> runAction(Database& database, const QString& path, DatabaseAction& action)
{
    try {
        co_await action(database);
        co_return true;
    } catch (const std::exception& e) {
        logError(path, QString::fromUtf8(e.what()));
    } catch (...) {
        logError(path, QStringLiteral("unknown error"));
    }
    co_return false;
}

// Which file a path names at the moment: a file renamed over it or made anew reads differently.
struct FileIdentity
{
    bool exists = false;
    quint64 device = 0;
    quint64 node = 0;
    qint64 created = 0;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity identityOf(const QString& path)
{
    FileIdentity identity;
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    identity.exists = info.exists();
    identity.created = info.birthTime().toMSecsSinceEpoch();
#else
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) == 0) {
        identity.exists = true;
        identity.device = static_cast<quint64>(status.st_dev);
        identity.node = static_cast<quint64>(status.st_ino);
    }
#endif
    return identity;
}

QList<FileIdentity> identitiesOf(const QStringList& paths)
{
    QList<FileIdentity> identities;
    for (const QString& path : paths)
        identities.append(identityOf(path));
    return identities;
}

// An idle kept file; one in use is out of the table until its action ends.
struct KeptDatabase
{
    std::shared_ptr<Database> database;
    QList<FileIdentity> files;
    quint64 use = 0;
};

QHash<QString, KeptDatabase>& keptDatabases()
{
    static QHash<QString, KeptDatabase> kept;
    return kept;
}

quint64 nextKeptUse()
{
    static quint64 use = 0;
    return ++use;
}
} // namespace

QCoro::Task<bool> withDatabase(QString path, DatabaseAction action, QStringList attachedPaths)
{
    if (!usablePaths(path, attachedPaths))
        co_return false;
    QStringList allPaths = attachedPaths;
    allPaths.prepend(path);
    const auto guards = co_await DatabaseLocks::lockAll(allPaths);
    const auto database = openAttached(path, attachedPaths);
    if (!database)
        co_return false;
    const bool finished = co_await runAction(*database, path, action);
    for (int i = int(attachedPaths.size()) - 1; i >= 0; --i)
        database->execute(QStringLiteral("DETACH DATABASE '%1'").arg(QLatin1String(kAttachAliases[i])));
    co_return finished;
}

QCoro::Task<bool> withKeptDatabase(QString path, DatabaseAction action, QStringList attachedPaths)
{
    if (!usablePaths(path, attachedPaths))
        co_return false;
    QStringList allPaths = attachedPaths;
    allPaths.prepend(path);
    const auto guards = co_await DatabaseLocks::lockAll(allPaths);
    const QString key = allPaths.join(QChar(0));
    // Checked under the locks, so no replacement that takes them can come in between.
    const QList<FileIdentity> files = identitiesOf(allPaths);
    std::shared_ptr<Database> database;
    if (auto it = keptDatabases().find(key); it != keptDatabases().end()) {
        if (it->files == files)
            database = it->database;
        keptDatabases().erase(it);
    }
    if (!database) {
        database = openAttached(path, attachedPaths);
        if (!database)
            co_return false;
        // Kept for repeated scans, each file gets room for its pages rather than reading them again.
        database->execute(QStringLiteral("PRAGMA main.cache_size=%1").arg(kKeptCacheKiB));
        for (int i = 0; i < attachedPaths.size(); ++i)
            database->execute(QStringLiteral("PRAGMA %1.cache_size=%2")
                                  .arg(QLatin1String(kAttachAliases[i]))
                                  .arg(kKeptCacheKiB));
    }
    const int failuresBefore = database->failureCount();
    const bool finished = co_await runAction(*database, path, action);
    // A failed statement or an open transaction is not carried into the next access.
    if (!finished || database->failureCount() != failuresBefore || !database->inAutocommit())
        co_return finished;
    const quint64 use = nextKeptUse();
    keptDatabases().insert(key, KeptDatabase{database, identitiesOf(allPaths), use});
    QTimer::singleShot(kKeptIdleMs, [key, use]() {
        const auto it = keptDatabases().constFind(key);
        if (it != keptDatabases().cend() && it->use == use)
            keptDatabases().remove(key);
    });
    co_return finished;
}

void releaseKeptDatabases()
{
    keptDatabases().clear();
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

QCoro::Task<QueryResult> queryDatabaseOffThread(QString path, QString sql, QVariantList parameters)
{
    if (!usablePaths(path, {}))
        co_return QueryResult::failure(QStringLiteral("no database path"));
    const QStringList paths{path};
    const auto guard = co_await DatabaseLocks::lockAll(paths);
    // The connection is opened, used and closed on the worker; nothing of it crosses threads.
    auto read = QtConcurrent::run([path, sql, parameters]() {
        QString error;
        const auto database = Database::open(path, &error);
        if (!database)
            return std::pair{false, QueryResult::failure(error)};
        return std::pair{true, database->rawQuery(sql, parameters)};
    });
    const std::pair<bool, QueryResult> answer = co_await read;
    // A failed statement was logged by the connection; a file that would not open is logged here.
    if (!answer.first)
        logError(path, answer.second.error);
    co_return answer.second;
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
