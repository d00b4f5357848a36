/*
 * Wraps one SQLite connection, which it owns and closes: SQL goes in with bound values, rows come
 * out as QVariants. Values pass through bindValue on the way in and columnValue on the way out. A
 * statement that fails ends in logFailure, which raises m_failures; inSavepoint and inTransaction
 * compare that count before and after their work to decide whether to keep it. BEGIN and COMMIT
 * are sent by callers through execute.
 */
#include "app/library/database.h"

#include "app/core/logger.h"
#include "app/library/char_pairs_tokenizer.h"

#include <QByteArray>
#include <QMetaType>
#include <sqlite3.h>

namespace {
// SQLite describes the latest call on the handle, so this has to be read before another call
// replaces the message.
QString engineError(sqlite3* handle)
{
    return QStringLiteral("%1 (code %2)")
        .arg(QString::fromUtf8(sqlite3_errmsg(handle)))
        .arg(sqlite3_extended_errcode(handle));
}

int bindValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    // In Qt 6 a variant holding a null QString is not null itself, so it is bound as empty text.
    // This matters for conditions such as "mt=?", which match no row when given NULL.
    if (value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return sqlite3_bind_int64(statement, index, value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT has SQLite copy the bytes, since the local array is gone when this
        // function returns.
        return sqlite3_bind_blob64(statement, index, bytes.constData(),
                                   static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text64(statement, index, text.constData(),
                                   static_cast<sqlite3_uint64>(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

QVariant columnValue(sqlite3_stmt* statement, int column)
{
    // Goes by the type of the stored value, not the declared column type, so one column can give
    // different types from row to row.
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        // The text is fetched before its length, so the count is that of the UTF-8 form. Passing
        // the length keeps text with a zero character whole.
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(statement, column)));
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        return QVariant(QByteArray(bytes, sqlite3_column_bytes(statement, column)));
    }
    default:
        return QVariant();
    }
}

// Finalizes the statement on every way out of rawQuery and execute, early failures included.
struct StatementCloser
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;
} // namespace

Database::Database(sqlite3* handle, const QString& path) : m_handle(handle), m_path(path) {}

Database::~Database()
{
    // Closing with a transaction open rolls it back.
    sqlite3_close_v2(m_handle);
}

std::unique_ptr<Database> Database::open(const QString& path, QString* error)
{
    sqlite3* handle = nullptr;
    const QByteArray file = path.toUtf8();
    const int rc =
        sqlite3_open_v2(file.constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and the reason must be read
        // from it before it is closed. Without a handle only the code's general text is left.
        if (error)
            *error = QStringLiteral("opening the database: ") +
                     (handle ? engineError(handle) : QString::fromUtf8(sqlite3_errstr(rc)));
        sqlite3_close_v2(handle);
        return nullptr;
    }
    sqlite3_extended_result_codes(handle, 1);
    // Every connection can write table words, whose triggers feed the short-words index.
    registerCharPairsTokenizer(handle);
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<Database>(new Database(handle, path));
}

bool Database::inAutocommit() const
{
    return sqlite3_get_autocommit(m_handle) != 0;
}

QString Database::describe() const
{
    return QStringLiteral("Database(%1)").arg(m_path);
}

void Database::logFailure(const QString& what, const QString& sql)
{
    // Callers judge a transaction by this count, so a failure counts even when its result is
    // ignored.
    ++m_failures;
    logError(describe(),
             what + QStringLiteral(": ") + engineError(m_handle) + QStringLiteral(", sql: ") + sql);
}

QueryResult Database::queryFailure(const QString& what, const QString& sql)
{
    const QString error = what + QStringLiteral(": ") + engineError(m_handle);
    logFailure(what, sql);
    return QueryResult::failure(error);
}

// Runs only the first statement of the text and collects its rows in memory.
QueryResult Database::rawQuery(const QString& sql, const QVariantList& parameters)
{
    QueryResult result;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(m_handle, text.constData(), static_cast<int>(text.size()), &raw, nullptr) !=
        SQLITE_OK) {
        return queryFailure(QStringLiteral("preparing"), sql);
    }
    Statement statement(raw);
    if (!statement) {
        // The text held no statement at all (a blank or a comment).
        return result;
    }
    for (int i = 0; i < parameters.size(); ++i) {
        // SQLite numbers parameters from 1, so item 0 goes to index 1. Placeholders left without a
        // value stay NULL; a value too many fails the binding.
        if (bindValue(statement.get(), i + 1, parameters.at(i)) != SQLITE_OK) {
            return queryFailure(QStringLiteral("binding"), sql);
        }
    }
    const int columnCount = sqlite3_column_count(statement.get());
    QStringList columns;
    columns.reserve(columnCount);
    for (int i = 0; i < columnCount; ++i)
        columns << QString::fromUtf8(sqlite3_column_name(statement.get(), i));
    // One column list serves all rows instead of a copy in each.
    const auto sharedColumns = QSharedPointer<const QStringList>::create(columns);

    QList<ResultRow> rows;
    for (;;) {
        const int rc = sqlite3_step(statement.get());
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW) {
            // Rows read before a failure are not a result.
            return queryFailure(QStringLiteral("querying"), sql);
        }
        QVariantList values;
        values.reserve(columnCount);
        for (int i = 0; i < columnCount; ++i)
            values << columnValue(statement.get(), i);
        rows.append(ResultRow(sharedColumns, std::move(values)));
    }
    result.columns = columns;
    result.rows = std::move(rows);
    return result;
}

bool Database::execute(const QString& sql, const QVariantList& parameters)
{
    const QByteArray text = sql.toUtf8();
    if (parameters.isEmpty()) {
        char* message = nullptr;
        // Statements run in order up to the first that fails; without a transaction around them,
        // the earlier ones stay done.
        const int rc = sqlite3_exec(m_handle, text.constData(), nullptr, nullptr, &message);
        sqlite3_free(message);
        if (rc != SQLITE_OK) {
            logFailure(QStringLiteral("executing"), sql);
            return false;
        }
        return true;
    }
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    // Unlike rawQuery, text without a statement fails here, as the parameters have nothing to go
    // to.
    if (sqlite3_prepare_v2(m_handle, text.constData(), static_cast<int>(text.size()), &raw, &tail) !=
            SQLITE_OK ||
        !raw) {
        sqlite3_finalize(raw);
        logFailure(QStringLiteral("preparing"), sql);
        return false;
    }
    Statement statement(raw);
    for (int i = 0; i < parameters.size(); ++i) {
        if (bindValue(statement.get(), i + 1, parameters.at(i)) != SQLITE_OK) {
            logFailure(QStringLiteral("binding"), sql);
            return false;
        }
    }
    // Starts as SQLITE_ROW to enter the loop. Rows are stepped over unread, because the statement
    // has finished only at SQLITE_DONE.
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(statement.get());
    if (rc != SQLITE_DONE) {
        logFailure(QStringLiteral("executing"), sql);
        return false;
    }
    return true;
}

QVariant databaseText(const std::optional<QString>& text)
{
    // Unset becomes NULL while an empty text stays an empty text.
    return text ? QVariant(*text) : QVariant();
}

bool Database::inSavepoint(const std::function<bool()>& step)
{
    const int failuresBefore = m_failures;
    // A failure here stays counted, so the surrounding transaction is still rolled back.
    if (!execute(QStringLiteral("SAVEPOINT record")))
        return false;
    // The step runs before the counts are compared. With 0 failures before and one failed insert
    // inside, 1 is not 0 and the step is undone even if it answered true.
    const bool done = step() && m_failures == failuresBefore;
    if (done)
        return execute(QStringLiteral("RELEASE record"));
    // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE has to follow. Both
    // act on the innermost savepoint of that name, which lets calls nest.
    execute(QStringLiteral("ROLLBACK TO record"));
    execute(QStringLiteral("RELEASE record"));
    m_failures = failuresBefore;
    return false;
}
