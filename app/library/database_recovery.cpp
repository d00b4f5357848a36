/*
 * Checks a SQLite file for damage and moves the rows of a damaged one into a fresh file.
 * rescuePersonalDatabase drives the rescue: it renames the damaged file, has the callback put a
 * fresh one at the old path, then lets copyReadableRows open both and build a TableRescue for each
 * table they share. The damaged file is opened read-only, and the inserts share one transaction on
 * the fresh file. The rowsLost flag is cleared once and afterwards only raised, so a loss noted in
 * one table survives the tables after it. Nothing else may have the file open while it is renamed.
 */
#include "app/library/database_recovery.h"

#include "app/core/logger.h"
#include "app/core/sheet_service.h"
#include "app/core/time_utils.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringList>
#include <limits>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace {
// unique_ptr skips its deleter for a null pointer, so a Handle or Statement that was never made
// needs no special case.
struct Closer
{
    void operator()(sqlite3* handle) const { sqlite3_close_v2(handle); }
};
struct Finalizer
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Handle = std::unique_ptr<sqlite3, Closer>;
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

// Answers a null Handle on failure. The flags used here leave out SQLITE_OPEN_CREATE, so a missing
// file is a failure and is not made as an empty database.
Handle open(const QString& path, int flags)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, nullptr);
    // Taken over before the code is checked, because SQLite usually gives back a handle even when
    // opening fails, and that handle must be closed too.
    Handle handle(raw);
    if (rc != SQLITE_OK)
        return Handle();
    return handle;
}

// A statement that does not compile gives a null Statement and no log entry; callers test for null
// before stepping.
Statement prepare(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return Statement();
    }
    return Statement(raw);
}

// The texts of the first column of every row; stops quietly at the first that cannot be read.
QStringList firstColumn(sqlite3* db, const QString& sql, int column = 0)
{
    QStringList values;
    Statement statement = prepare(db, sql);
    while (statement && sqlite3_step(statement.get()) == SQLITE_ROW)
        values << QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), column)));
    return values;
}

// Makes a name usable as an SQL identifier, since names cannot be bound as parameters. Inner
// quotes are doubled: a"b becomes "a""b". The copy is needed because replace() changes the string
// it is called on.
QString quoted(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// The order by rowid follows the order of the schema table. For the fresh file it also decides the
// order of rowsByTable, and so of the list shown to the user.
QStringList tablesOf(sqlite3* db)
{
    return firstColumn(db,
                       QStringLiteral("select name from sqlite_master where type='table' and name not like "
                                      "'sqlite_%' order by rowid"));
}

QStringList columnsOf(sqlite3* db, const QString& table)
{
    // Column 1 of table_info holds the column's name; column 0 is its position.
    return firstColumn(db, QStringLiteral("pragma table_info(") + quoted(table) + QLatin1Char(')'), 1);
}

// Reads one table of the damaged file in rowid order. A read that fails leaves the rest of a
// damaged page unread; the scan then seeks past it, ever further, and steps back to the first
// place that reads again, so the rows on the pages after it are kept.
class TableRescue
{
public:
    TableRescue(sqlite3* from, sqlite3* into, const QString& table, const QStringList& columns)
        : m_from(from), m_into(into)
    {
        // The same list of names builds both statements, so value i of a selected row belongs to
        // parameter i of the insert. The select puts the rowid in front, which shifts its values
        // by one.
        QStringList names;
        QStringList marks;
        for (const QString& column : columns) {
            names << quoted(column);
            marks << QStringLiteral("?");
        }
        m_select = QStringLiteral("select rowid, ") + names.join(QLatin1Char(',')) +
                   QStringLiteral(" from ") + quoted(table) +
                   QStringLiteral(" where rowid > ? order by rowid");
        // A plain insert: a row that breaks the fresh table's keys is one the damage made up.
        m_insert = prepare(into, QStringLiteral("insert into ") + quoted(table) + QLatin1Char('(') +
                                     names.join(QLatin1Char(',')) + QStringLiteral(") values(") +
                                     marks.join(QLatin1Char(',')) + QLatin1Char(')'));
        m_columnCount = int(columns.size());
    }

    // Alternates between scanning and seeking: scanFrom copies until a read fails, then the loop
    // looks for a later rowid from which reading works and scans again from there. Returns the
    // rows inserted, not the rows read.
    int run(bool* rowsLost)
    {
        if (!m_insert)
            return 0;
        // Runs on every exit below and merges by "or", so a row skipped here raises the flag
        // without clearing what an earlier table set.
        auto skipped = qScopeGuard([this, rowsLost]() { *rowsLost = *rowsLost || m_skipped; });
        // The select asks for rowids greater than this value, so starting at the lowest number
        // lets negative rowids in as well.
        qint64 after = std::numeric_limits<qint64>::min();
        while (true) {
            const Scan scan = scanFrom(after);
            if (scan.finished)
                break;
            *rowsLost = true;
            // Seek ever further past the failing place until a read works or the rowids run out.
            qint64 failing = scan.lastRowid;
            // The gap doubles after each failed probe, so a long damaged stretch costs few reads.
            // After a failure at 100 the probes go to 101, 103, 107 and 115.
            qint64 gap = 1;
            std::optional<qint64> working;
            // Compared by subtraction, because failing + gap could itself overflow near the
            // largest rowid.
            while (gap > 0 && failing <= std::numeric_limits<qint64>::max() - gap) {
                if (seekReads(failing + gap)) {
                    working = failing + gap;
                    break;
                }
                failing += gap;
                // Doubling a gap above half the maximum would overflow, so the search ends here.
                if (gap > std::numeric_limits<qint64>::max() / 2)
                    break;
                gap *= 2;
            }
            if (!working)
                break;
            // Step back to the first place that reads, so no row after the damage is skipped.
            qint64 low = failing;
            qint64 high = *working;
            // Halves the range while keeping low a place that fails and high one that reads. If
            // 107 fails, 115 reads and reading starts to work at 110, the middles are 111, 109 and
            // 110, and the scan resumes with rowids above 110.
            while (high - low > 1) {
                const qint64 middle = low + (high - low) / 2;
                if (seekReads(middle))
                    high = middle;
                else
                    low = middle;
            }
            after = high;
        }
        return m_copied;
    }

private:
    struct Scan
    {
        bool finished = false;
        qint64 lastRowid = 0; // the rowid after which the read failed
    };

    // Copies rows until the table ends or a step fails. lastRowid then tells run() where to start
    // seeking; it stays at the starting value when not even one row came back.
    Scan scanFrom(qint64 after)
    {
        Scan scan;
        scan.lastRowid = after;
        Statement select = prepare(m_from, m_select);
        if (!select)
            return Scan{true, after};
        sqlite3_bind_int64(select.get(), 1, after);
        while (true) {
            const int rc = sqlite3_step(select.get());
            if (rc == SQLITE_DONE) {
                scan.finished = true;
                return scan;
            }
            if (rc != SQLITE_ROW)
                return scan;
            const qint64 rowid = sqlite3_column_int64(select.get(), 0);
            // A key out of order is a cell of a damaged page, not a row of the user's.
            if (rowid <= scan.lastRowid && scan.lastRowid != after) {
                // lastRowid is left as it is, so the following rows are still measured against the
                // last accepted key.
                m_skipped = true;
                continue;
            }
            scan.lastRowid = rowid;
            copyRow(select.get());
        }
    }

    // Tests a starting place by fetching one row without copying it. SQLITE_DONE counts as success
    // too: no rows follow, but the read itself did not fail.
    bool seekReads(qint64 after)
    {
        Statement select = prepare(m_from, m_select);
        if (!select)
            return false;
        sqlite3_bind_int64(select.get(), 1, after);
        const int rc = sqlite3_step(select.get());
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    }

    // The rowid is used for ordering and resuming and is not inserted as such. Binding the value
    // objects keeps each value's storage type, so blobs, numbers and nulls do not pass through
    // text.
    void copyRow(sqlite3_stmt* row)
    {
        // A statement that has been stepped must be reset before it takes new bindings; this holds
        // after a failed insert as well.
        sqlite3_reset(m_insert.get());
        sqlite3_clear_bindings(m_insert.get());
        for (int i = 0; i < m_columnCount; ++i)
            sqlite3_bind_value(m_insert.get(), i + 1, sqlite3_column_value(row, i + 1));
        if (sqlite3_step(m_insert.get()) == SQLITE_DONE)
            ++m_copied;
        else
            m_skipped = true;
    }

    sqlite3* m_from;
    sqlite3* m_into;
    QString m_select;
    Statement m_insert;
    int m_columnCount = 0;
    int m_copied = 0;
    bool m_skipped = false;
};
} // namespace

// Reads only the first result row: it is "ok" for a sound file, otherwise it describes the first
// problem found, which goes to the log.
bool DatabaseRecovery::passesQuickCheck(const QString& path)
{
    Handle db = open(path, SQLITE_OPEN_READONLY);
    if (!db)
        return false;
    Statement check = prepare(db.get(), QStringLiteral("pragma quick_check"));
    if (!check || sqlite3_step(check.get()) != SQLITE_ROW)
        return false;
    const QString first =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0)));
    if (first == QLatin1String("ok"))
        return true;
    logError(QStringLiteral("quickCheck"), QFileInfo(path).fileName() + QStringLiteral(": ") + first);
    return false;
}

QList<QPair<QString, int>> DatabaseRecovery::copyReadableRows(const QString& damaged, const QString& fresh,
                                                              bool* rowsLost)
{
    QList<QPair<QString, int>> copied;
    *rowsLost = false;
    Handle from = open(damaged, SQLITE_OPEN_READONLY);
    // A file shorter than its header says is refused whole unless the schema is taken as it is;
    // the connection only reads.
    if (from)
        sqlite3_exec(from.get(), "pragma writable_schema=on", nullptr, nullptr, nullptr);
    Handle into = open(fresh, SQLITE_OPEN_READWRITE);
    if (!into)
        return copied;
    const QStringList oldTables = from ? tablesOf(from.get()) : QStringList();
    // Also covers a damaged file that did not open: the list is then empty, so the loop below
    // skips every table and never uses the null handle.
    if (oldTables.isEmpty())
        *rowsLost = true;
    // One transaction spares a commit per row and makes the copy all or nothing: the fresh file
    // keeps either the rows reported or its shipped state.
    sqlite3_exec(into.get(), "begin", nullptr, nullptr, nullptr);
    for (const QString& table : tablesOf(into.get())) {
        if (!oldTables.contains(table))
            continue;
        const QStringList oldColumns = columnsOf(from.get(), table);
        // Only columns present in both files are copied, in the fresh file's order. With a, b in
        // the old table and b, c in the fresh one, b is copied, c gets its default and a is
        // dropped.
        QStringList columns;
        for (const QString& column : columnsOf(into.get(), table)) {
            if (oldColumns.contains(column))
                columns << column;
        }
        if (columns.isEmpty())
            continue;
        TableRescue rescue(from.get(), into.get(), table, columns);
        copied.append({table, rescue.run(rowsLost)});
    }
    if (sqlite3_exec(into.get(), "commit", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Logged before the rollback, which would replace the connection's error message.
        logError(QStringLiteral("recoverDatabase"), QString::fromUtf8(sqlite3_errmsg(into.get())));
        sqlite3_exec(into.get(), "rollback", nullptr, nullptr, nullptr);
        // The inserts were rolled back, so their counts must not reach the user as recovered rows.
        copied.clear();
        *rowsLost = true;
    }
    return copied;
}

DatabaseRecovery::Outcome
DatabaseRecovery::rescuePersonalDatabase(const QString& path,
                                         const std::function<bool(const QString& target)>& putFreshFile)
{
    Outcome outcome;
    // The time in the name keeps files from earlier rescues apart.
    const QString aside = path + QStringLiteral(".") + QString::number(nowMillis()) + QStringLiteral(".bad");
    // The journal belongs to the damaged file and goes with it.
    for (const char* suffix : {"-journal", "-wal"}) {
        // SQLite looks for a journal under the database's name plus the suffix, so it must carry
        // the new name: "personal.db.<millis>.bad-journal" beside "personal.db.<millis>.bad".
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            QFile::rename(path + QLatin1String(suffix), aside + QLatin1String(suffix));
    }
    // The shared-memory file is only an index of the write-ahead log that SQLite can rebuild, so
    // it is dropped instead of moved.
    QFile::remove(path + QStringLiteral("-shm"));
    if (!QFile::rename(path, aside)) {
        logError(QStringLiteral("recoverDatabase"), QStringLiteral("cannot move aside ") + path);
        return outcome;
    }
    outcome.asidePath = aside;
    // On failure asidePath is already set while ok stays false, so the outcome still tells where
    // the old data lies.
    if (!putFreshFile || !putFreshFile(path)) {
        logError(QStringLiteral("recoverDatabase"), QStringLiteral("no fresh file for ") + path);
        return outcome;
    }
    // Set before the copy: ok speaks only of the fresh file, and a rescue that brings back no rows
    // still counts as ok.
    outcome.ok = true;
    outcome.rowsByTable = copyReadableRows(aside, path, &outcome.rowsLost);
    const QString message = outcomeMessage(outcome);
    logError(QStringLiteral("recoverDatabase"), message);
    // Without a sheet service the message is found in the log only.
    if (auto* sheets = SheetService::instance()) {
        SheetRequest request;
        request.title = QStringLiteral("个人数据已恢复");
        sheets->showMessageSheet(message.toHtmlEscaped(), request);
    }
    return outcome;
}

// Two Book rows and five History rows give a total of 7, followed by the two counts in brackets. A
// table that was tried but gave nothing is still listed, with 0.
QString DatabaseRecovery::outcomeMessage(const Outcome& outcome)
{
    auto shownName = [](const QString& table) {
        if (table == QLatin1String("Book"))
            return QStringLiteral("关注的歌本");
        if (table == QLatin1String("FavoriteImage"))
            return QStringLiteral("收藏");
        if (table == QLatin1String("History"))
            return QStringLiteral("浏览历史");
        return table;
    };
    int total = 0;
    QStringList parts;
    for (const auto& [table, rows] : outcome.rowsByTable) {
        total += rows;
        parts << QStringLiteral("%1 %2 条").arg(shownName(table)).arg(rows);
    }
    QString text = QStringLiteral("个人数据文件已损坏，已换用新的文件。");
    if (total > 0)
        text += QStringLiteral("已恢复 %1 条记录（%2）。").arg(total).arg(parts.join(QStringLiteral("，")));
    else
        text += QStringLiteral("没有可以恢复的记录。");
    // Mentioned only beside recovered rows; with none, the sentence above already says that
    // nothing could be restored.
    if (outcome.rowsLost && total > 0)
        text += QStringLiteral("部分记录已无法读取。");
    if (!outcome.asidePath.isEmpty())
        text += QStringLiteral("损坏的文件已保留为 %1。").arg(QFileInfo(outcome.asidePath).fileName());
    return text;
}
