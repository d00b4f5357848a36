#pragma once

#include "app/library/database.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

// The access layer over the three database files in ".db" of the support folder. Every access
// opens its file under that file's lock, runs its action and closes it again; nothing here
// throws or shows a message: failures are logged and give empty results.

using DatabaseAction = std::function<QCoro::Task<>(Database&)>;

inline constexpr const char kBooksDatabase[] = "books.db";
inline constexpr const char kPersonalDatabase[] = "personal.db";
inline constexpr const char kOfflineDatabase[] = "offline.db";

QString databaseFolderPath();
// The support folder joined with ".db" and the file name, built at the moment of use.
QString databaseFilePath(const QString& fileName);
QString offlineDatabasePath();

// Runs the action with the open file. Files in attachedPaths are attached as 'db' (and 'db2'
// for a second) before the action and detached after it, and their locks are taken with the
// main one in a fixed order. An error escaping the action is logged as the path and the error.
// Answers whether the file opened and the action finished.
QCoro::Task<bool> withDatabase(QString path, DatabaseAction action, QStringList attachedPaths = {});

// Like withDatabase, but the file stays open with its attachments after the action, for the next
// access to the same files: repeated reads (the searches) keep their page cache and skip opening
// and attaching. A kept file is opened again when one of its files was replaced or removed since,
// and closed when an action fails or leaves a transaction open, after kKeptIdleMs without use,
// and by releaseKeptDatabases().
QCoro::Task<bool> withKeptDatabase(QString path, DatabaseAction action, QStringList attachedPaths = {});
inline constexpr int kKeptIdleMs = 10000;
// Closes the kept files; call it before replacing or moving a database file.
void releaseKeptDatabases();

// The rows, or a failed result when the file could not be opened or the statement failed.
QCoro::Task<QueryResult> queryDatabase(QString path, QString sql, QVariantList parameters = {});
// The same read on a worker thread with a connection of its own, under the file's lock: for a
// query whose answer is large enough to stall the page while it is read.
QCoro::Task<QueryResult> queryDatabaseOffThread(QString path, QString sql, QVariantList parameters = {});
QCoro::Task<bool> databaseHasRow(QString path, QString sql, QVariantList parameters = {});
// Answers whether the statement ran; callers may ignore it.
QCoro::Task<bool> executeOnFile(QString path, QString sql, QVariantList parameters = {});
// The action's statements in one transaction: committed only when none of them failed, else
// rolled back, so a delete is never kept without the insert that belongs to it.
QCoro::Task<bool> inTransaction(QString path, DatabaseAction action);
