/*
 * Keeps one SQLite connection and carries values between JSON and SQL. A successful open has to
 * come first, since the other calls work on the handle it sets. exec and query both get their
 * statement from prepare, which compiles the SQL and binds the parameters, and both finalize it
 * themselves. Messages from script, prepare and exec failures stay in m_lastError until the next
 * failure replaces them.
 */
#include "tools/local-service/state_database.h"

#include <cstdio>

StateDatabase::~StateDatabase()
{
    if (m_db)
        sqlite3_close(m_db);
}

bool StateDatabase::open(const QString& path, QString* error)
{
    // SQLite normally hands back a handle even when opening fails. The error text is read from it,
    // and the destructor closes it.
    if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    // Waits up to 2000 ms for a lock held by another connection before a statement fails as busy.
    sqlite3_busy_timeout(m_db, 2000);
    // SQLite applies foreign_keys per connection, so it has to be set on every open.
    return script(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;"), error);
}

bool StateDatabase::script(const QString& sql, QString* error)
{
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        m_lastError = QString::fromUtf8(message ? message : "unknown error");
        if (error)
            *error = m_lastError;
        // sqlite3_exec allocates the message, so it is freed here after its text has been copied.
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Compiles the first statement in sql. The caller owns the result and must finalize it; null means
// the SQL did not compile.
sqlite3_stmt* StateDatabase::prepare(const char* sql, const std::vector<Json>& params)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db));
        std::fprintf(stderr, "local-service: %s\n", m_lastError.toUtf8().constData());
        return nullptr;
    }
    for (size_t i = 0; i < params.size(); ++i) {
        // SQLite numbers parameters from 1, so params[0] binds to index 1.
        const int index = static_cast<int>(i) + 1;
        const Json& value = params[i];
        if (value.is_null()) {
            sqlite3_bind_null(statement, index);
        } else if (value.is_boolean()) {
            sqlite3_bind_int64(statement, index, value.get<bool>() ? 1 : 0);
        } else if (value.is_number_integer()) {
            sqlite3_bind_int64(statement, index, value.get<qint64>());
        } else if (value.is_number()) {
            sqlite3_bind_double(statement, index, value.get<double>());
        } else {
            // Arrays and objects are stored as their JSON text. SQLITE_TRANSIENT makes SQLite copy
            // the bytes, which is needed because this string dies before the statement runs.
            const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
            sqlite3_bind_text(statement, index, text.c_str(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
        }
    }
    return statement;
}

bool StateDatabase::exec(const char* sql, const std::vector<Json>& params)
{
    sqlite3_stmt* statement = prepare(sql, params);
    if (!statement)
        return false;
    const int rc = sqlite3_step(statement);
    // A statement that yields a row also counts as success, but it is stepped just once.
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db));
        std::fprintf(stderr, "local-service: %s\n", m_lastError.toUtf8().constData());
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

std::vector<StateDatabase::Json> StateDatabase::query(const char* sql, const std::vector<Json>& params)
{
    std::vector<Json> rows;
    sqlite3_stmt* statement = prepare(sql, params);
    if (!statement)
        return rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        Json row = Json::object();
        const int count = sqlite3_column_count(statement);
        for (int c = 0; c < count; ++c) {
            const char* name = sqlite3_column_name(statement, c);
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                row[name] = static_cast<qint64>(sqlite3_column_int64(statement, c));
                break;
            case SQLITE_FLOAT:
                row[name] = sqlite3_column_double(statement, c);
                break;
            case SQLITE_NULL:
                row[name] = nullptr;
                break;
            // Text and blobs both end here. The byte count is asked for after the text, so it
            // matches the UTF-8 form and keeps embedded zero bytes.
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                row[name] =
                    std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement, c)));
            }
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return rows;
}

StateDatabase::Json StateDatabase::queryOne(const char* sql, const std::vector<Json>& params)
{
    auto rows = query(sql, params);
    // No row gives JSON null, which callers test with is_null().
    return rows.empty() ? Json() : rows.front();
}

qint64 StateDatabase::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

qint64 StateDatabase::changes() const
{
    // Counts the rows of the latest INSERT, UPDATE or DELETE; a SELECT in between leaves the
    // number as it was.
    return sqlite3_changes(m_db);
}
