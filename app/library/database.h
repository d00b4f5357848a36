#pragma once

#include "app/library/model/query_result.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;

// One open connection to one database file, lent to an action by withDatabase and closed
// when the action ends. Statements are prepared per call and their parameters bound: a value
// is a qint64 (bool and int become integers), a QString, a double, a QByteArray or null.
class Database
{
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Read-write, created when missing, extended result codes on. Null with the engine's
    // error text when the file cannot be opened.
    static std::unique_ptr<Database> open(const QString& path, QString* error = nullptr);

    // A failed statement is logged and gives a failed result.
    QueryResult rawQuery(const QString& sql, const QVariantList& parameters = {});
    // Without parameters the text may hold several statements. False when anything failed.
    bool execute(const QString& sql, const QVariantList& parameters = {});

    QString path() const { return m_path; }
    // How the connection names itself in the log.
    QString describe() const;
    // Statements that failed on this connection so far; a transaction that saw one is rolled back.
    int failureCount() const { return m_failures; }
    // False while a transaction is open.
    bool inAutocommit() const;
    // Runs one step of a transaction inside a savepoint: when the step answers false or one of
    // its statements fails, only that step is rolled back, and its failures no longer count
    // against the transaction. Answers whether the step was kept.
    bool inSavepoint(const std::function<bool()>& step);

private:
    Database(sqlite3* handle, const QString& path);
    void logFailure(const QString& what, const QString& sql);
    QueryResult queryFailure(const QString& what, const QString& sql);

    sqlite3* m_handle = nullptr;
    QString m_path;
    int m_failures = 0;
};

// The bound form of a path that may be unset: null when it is.
QVariant databaseText(const std::optional<QString>& text);
