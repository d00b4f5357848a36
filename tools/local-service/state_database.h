#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <vector>

// A small SQLite connection for the service's state. Every value is bound as a parameter;
// rows come back as JSON objects keyed by column name.
class StateDatabase
{
public:
    using Json = nlohmann::ordered_json;

    StateDatabase() = default;
    ~StateDatabase();
    StateDatabase(const StateDatabase&) = delete;
    StateDatabase& operator=(const StateDatabase&) = delete;

    bool open(const QString& path, QString* error);
    // Runs a script of several statements (no parameters).
    bool script(const QString& sql, QString* error = nullptr);
    // Binds params in order: JSON null, integer, real, text or boolean.
    bool exec(const char* sql, const std::vector<Json>& params = {});
    std::vector<Json> query(const char* sql, const std::vector<Json>& params = {});
    Json queryOne(const char* sql, const std::vector<Json>& params = {});
    qint64 lastInsertId() const;
    qint64 changes() const;
    QString lastError() const { return m_lastError; }

private:
    sqlite3_stmt* prepare(const char* sql, const std::vector<Json>& params);

    sqlite3* m_db = nullptr;
    QString m_lastError;
};
