/*
 * Exercises coroutine access to SQLite files: queries, scripts, exclusive access, transactions,
 * attached files and kept connections. The tests build small files through
 * LibraryTest::makeDatabase, run the accesses with QCoro::waitFor or LibraryTest::finishes, and
 * then check rows, return values or the lines gathered in env.logLines. Where order matters, the
 * actions append "start" and "end" marks to a shared QStringList, so the sequence shows who held a
 * file and when. The tests of kept connections work by probes instead: a temp table that lives
 * only as long as its connection, and a joined text that shows which version of each file was
 * read.
 */
#include "app/library/database_access.h"
#include "tests/library/library_test_support.h"
#include "tests/support/test_environment.h"

#include <QCoro/QCoroTimer>
#include <QTest>
#include <cstdio>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {
// Holds a file (and the files it attaches) for a while and notes when it starts and ends.
QCoro::Task<> holdFile(QString path, QString name, int waitMs, QStringList attached, QStringList* order,
                       QString* joined)
{
    // The action captures the parameters by reference. That holds across its waits because
    // holdFile is a coroutine too: its by-value parameters live in its own frame, which stays
    // suspended here until the action has ended.
    co_await withDatabase(
        path,
        [&](Database& db) -> QCoro::Task<> {
            *order << name + QStringLiteral(" start");
            // ta comes from the main file and db.tb from the attached one, so 'a' || 'b' gives
            // "ab". With the roles swapped, as in "b with a", db is a.db, which has no tb, and the
            // statement would fail.
            if (name == QLatin1String("a+b"))
                *joined = db.rawQuery(QStringLiteral("select ta.v || tb.v as v from ta, db.tb tb"))
                              .firstRow()
                              .value("v")
                              .toString();
            QTimer timer;
            // The timer has to run before it is awaited, since QCoro does not suspend on an
            // inactive one. Even a wait of 0 ms goes through the event loop and lets other tasks
            // run while the file is held.
            timer.start(waitMs);
            co_await timer;
            *order << name + QStringLiteral(" end");
        },
        attached);
}
} // namespace

// Qt Test runs each private slot as a test function; a slot ending in _data fills the table from
// which the slot of the same name fetches its rows.
class DatabaseAccessTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rawQueryReadsColumnsAndValues();
    void failedStatementsGiveEmptyResults();
    void executeRunsScriptsAndBindsParameters();
    void lockIsFirstComeFirstServedAcrossAwaits();
    void differentFilesInterleave();
    void openFailureAndEscapingErrorAreLogged();
    void transactionCommitsOrRollsBack_data();
    void transactionCommitsOrRollsBack();
    void attachedFilesAreLockedInOneOrder();
    void keptFileFollowsChangesOfItsFiles_data();
    void keptFileFollowsChangesOfItsFiles();
    void keptFileIsReusedUnlessAnActionFailsOrLeavesATransaction();
};

// One row covers the five storage classes of SQLite: integer, real, text, blob and null.
void DatabaseAccessTest::rawQueryReadsColumnsAndValues()
{
    TestEnvironment env;
    const QString path = databaseFilePath(QStringLiteral("a.db"));
    QVERIFY(
        LibraryTest::makeDatabase(path, {},
                                  QStringLiteral("create table t(i integer, r real, s text, b blob, n);"
                                                 "insert into t values(7, 1.5, '赞美', x'00ff', null);")));
    const auto result =
        QCoro::waitFor(queryDatabase(path, QStringLiteral("select i, r as real, s, b, n from t")));
    QVERIFY(result.ok());
    // Columns keep the order of the select list and carry the alias: r comes back as "real".
    QCOMPARE(result.columns, QStringList({"i", "real", "s", "b", "n"}));
    QCOMPARE(result.rows.size(), 1);
    const ResultRow& row = result.firstRow();
    QCOMPARE(row.value("i").typeId(), QMetaType::LongLong);
    QCOMPARE(row.value("i").toLongLong(), 7);
    QCOMPARE(row.value("real").toDouble(), 1.5);
    QCOMPARE(row.value("s").toString(), QStringLiteral("赞美"));
    // The length is given because the bytes begin with a zero; without it QByteArray would end
    // there and be empty.
    QCOMPARE(row.value("b").toByteArray(), QByteArray("\x00\xff", 2));
    // A null value alone does not tell an SQL null from an unknown name: "I" gives null as well,
    // although only "i" exists.
    QVERIFY(row.value("n").isNull());
    QVERIFY(row.value("I").isNull()); // look-up is exact
    QVERIFY(!row.contains("missing"));

    const auto none = QCoro::waitFor(queryDatabase(path, QStringLiteral("select * from t where i=?"), {8}));
    QVERIFY(none.ok()); // no rows is no failure
    // The column names come from the statement and not from a row, so select * still lists all
    // five.
    QCOMPARE(none.columns.size(), 5);
    QVERIFY(none.rows.isEmpty());
    QVERIFY(QCoro::waitFor(
        databaseHasRow(path, QStringLiteral("select * from t where s=?"), {QStringLiteral("赞美")})));
}

// Covers a missing table, a syntax error and a missing column, through a query, a row test and an
// execute.
void DatabaseAccessTest::failedStatementsGiveEmptyResults()
{
    TestEnvironment env;
    const QString path = databaseFilePath(QStringLiteral("a.db"));
    QVERIFY(LibraryTest::makeDatabase(path, {}, QStringLiteral("create table t(i integer);")));
    const auto result = QCoro::waitFor(queryDatabase(path, QStringLiteral("select * from nosuch")));
    // The file opened, but the statement failed: a failure with no columns and no rows.
    QVERIFY(!result.ok());
    QVERIFY(result.error.contains(QStringLiteral("no such table: nosuch")));
    QVERIFY(result.columns.isEmpty());
    QVERIFY(result.rows.isEmpty());
    // A statement that cannot be prepared counts as "no such row": the caller gets false and no
    // exception.
    QVERIFY(!QCoro::waitFor(databaseHasRow(path, QStringLiteral("selec * from t"))));
    QVERIFY(!QCoro::waitFor(executeOnFile(path, QStringLiteral("insert into t(nosuch) values(?)"), {1})));
    // Each of the three failures above has to leave a line that names the file. The count is a
    // lower bound, so further lines do no harm.
    QVERIFY(env.logLines.filter(QStringLiteral("Database(") + path).size() >= 3);
    QVERIFY(env.logLines.join('\n').contains(QStringLiteral("no such table: nosuch")));
}

void DatabaseAccessTest::executeRunsScriptsAndBindsParameters()
{
    TestEnvironment env;
    const QString path = databaseFilePath(QStringLiteral("a.db"));
    QVERIFY(LibraryTest::makeDatabase(path, {}));
    QVERIFY(
        QCoro::waitFor(executeOnFile(path, QStringLiteral("create table t(a, b, c); create table u(x);"))));
    // The apostrophe would end a literal if the value were pasted into the SQL text; bound, it
    // arrives unchanged. The empty QVariant is bound as null.
    QVERIFY(QCoro::waitFor(executeOnFile(path, QStringLiteral("insert into t(a, b, c) values(?, ?, ?)"),
                                         {true, QStringLiteral("it's"), QVariant()})));
    // Column a has no declared type, so SQLite converts nothing on storing, and typeof(a) tells
    // how the flag was really bound.
    const QueryResult rows =
        LibraryTest::query(path, QStringLiteral("select a, b, c, typeof(a) as ta from t"));
    QCOMPARE(rows.rows.size(), 1);
    QCOMPARE(rows.firstRow().value("a").toLongLong(), 1); // flags are bound as 1 and 0
    QCOMPARE(rows.firstRow().value("ta").toString(), QStringLiteral("integer"));
    QCOMPARE(rows.firstRow().value("b").toString(), QStringLiteral("it's"));
    QVERIFY(rows.firstRow().value("c").isNull());
}

void DatabaseAccessTest::lockIsFirstComeFirstServedAcrossAwaits()
{
    TestEnvironment env;
    const QString path = databaseFilePath(QStringLiteral("a.db"));
    QVERIFY(LibraryTest::makeDatabase(path, {}, QStringLiteral("create table t(v text);")));
    QStringList order;
    // The frame of a lambda coroutine refers to the closure for its captures, so access must
    // outlive the three tasks. name and waitMs are parameters and live in the frame itself.
    auto access = [&](QString name, int waitMs) -> QCoro::Task<> {
        co_await withDatabase(path, [&order, &name, &waitMs](Database& db) -> QCoro::Task<> {
            order << name + QStringLiteral(" start");
            QTimer timer;
            timer.start(waitMs);
            co_await timer; // a wait inside the action must not let the next one in
            // The insert comes after the wait, so the order of the rows also shows whether another
            // access slipped in between.
            db.execute(QStringLiteral("insert into t values(?)"), {name});
            order << name + QStringLiteral(" end");
        });
    };
    // A QCoro task starts running at the call, so the requests queue up as a, b, c before the
    // event loop turns. With waits of 40, 0 and 10 ms, b would end before a if the lock did not
    // hold it back.
    auto first = access(QStringLiteral("a"), 40);
    auto second = access(QStringLiteral("b"), 0);
    auto third = access(QStringLiteral("c"), 10);
    QVERIFY(LibraryTest::finishes(first) && LibraryTest::finishes(second) && LibraryTest::finishes(third));
    QCOMPARE(order, QStringList({"a start", "a end", "b start", "b end", "c start", "c end"}));
    QCOMPARE(LibraryTest::query(path, QStringLiteral("select group_concat(v, '') as v from t"))
                 .firstRow()
                 .value("v"),
             QVariant(QStringLiteral("abc")));
}

// The counterpart of the lock test: holding one file must not hold up another.
void DatabaseAccessTest::differentFilesInterleave()
{
    TestEnvironment env;
    const QString x = databaseFilePath(QStringLiteral("x.db"));
    const QString y = databaseFilePath(QStringLiteral("y.db"));
    QVERIFY(LibraryTest::makeDatabase(x, {}));
    QVERIFY(LibraryTest::makeDatabase(y, {}));
    QStringList order;
    auto access = [&](QString path, QString name, int waitMs) -> QCoro::Task<> {
        co_await withDatabase(path, [&order, &name, &waitMs](Database&) -> QCoro::Task<> {
            order << name + QStringLiteral(" start");
            QTimer timer;
            timer.start(waitMs);
            co_await timer;
            order << name + QStringLiteral(" end");
        });
    };
    // x is held for 60 ms, and all of y's access falls into that time. A single lock for all files
    // would give "x start", "x end", "y start", "y end" instead.
    auto slow = access(x, QStringLiteral("x"), 60);
    auto quick = access(y, QStringLiteral("y"), 0);
    QVERIFY(LibraryTest::finishes(slow) && LibraryTest::finishes(quick));
    QCOMPARE(order, QStringList({"x start", "y start", "y end", "x end"}));
}

void DatabaseAccessTest::openFailureAndEscapingErrorAreLogged()
{
    TestEnvironment env;
    // SQLite creates no missing folders, so opening fails here before any statement can run.
    const QString unreachable = env.root() + QStringLiteral("/no/such/folder/x.db");
    QVERIFY(!QCoro::waitFor(queryDatabase(unreachable, QStringLiteral("select 1"))).ok());
    QVERIFY(!QCoro::waitFor(databaseHasRow(unreachable, QStringLiteral("select 1"))));
    QVERIFY(env.logLines.join('\n').contains(QStringLiteral("opening the database")));

    const QString path = databaseFilePath(QStringLiteral("a.db"));
    QVERIFY(LibraryTest::makeDatabase(path, {}));
    const bool finished = QCoro::waitFor(withDatabase(path, [](Database&) -> QCoro::Task<> {
        throw std::runtime_error("disk on fire");
        // Not reached, but it makes the lambda a coroutine. Without it the exception would leave
        // the plain call itself instead of being stored in the task and rethrown when that is
        // awaited.
        co_return;
    }));
    // The error does not reach the caller as an exception; false is the only sign of it besides
    // the log.
    QVERIFY(!finished);
    QVERIFY(env.logLines.contains(path + QStringLiteral(" disk on fire")));
    // The lock was given back: the next access runs.
    QVERIFY(QCoro::waitFor(queryDatabase(path, QStringLiteral("select 1 as one"))).ok());
}

void DatabaseAccessTest::transactionCommitsOrRollsBack_data()
{
    QTest::addColumn<QString>("insertSql");
    QTest::addColumn<bool>("committed");
    QTest::newRow("all statements work: committed") << "insert into t(id, v) values(1, 'new')" << true;
    // nosuch does not exist, so the failure comes when the delete has already taken effect inside
    // the transaction.
    QTest::newRow("the insert fails: the delete is undone too")
        << "insert into nosuch(id) values(1)" << false;
}

void DatabaseAccessTest::transactionCommitsOrRollsBack()
{
    QFETCH(QString, insertSql);
    QFETCH(bool, committed);
    TestEnvironment env;
    const QString path = databaseFilePath(QStringLiteral("a.db"));
    QVERIFY(LibraryTest::makeDatabase(path, {},
                                      QStringLiteral("create table t(id integer primary key, v text);"
                                                     "insert into t values(1, 'old');")));
    // The action ignores what execute returns and ends normally, so the rollback must come from
    // the failure that was noted on the connection, not from anything the action reports.
    const bool result = QCoro::waitFor(inTransaction(path, [&](Database& db) -> QCoro::Task<> {
        db.execute(QStringLiteral("delete from t where id=1"));
        db.execute(insertSql);
        co_return;
    }));
    QCOMPARE(result, committed);
    const QueryResult rows = LibraryTest::query(path, QStringLiteral("select v from t"));
    // There is one row either way: a commit swaps 'old' for 'new' under id 1, a rollback brings
    // 'old' back. A delete kept without its insert would leave none.
    QCOMPARE(rows.rows.size(), 1);
    QCOMPARE(rows.firstRow().value("v").toString(),
             committed ? QStringLiteral("new") : QStringLiteral("old"));
}

void DatabaseAccessTest::attachedFilesAreLockedInOneOrder()
{
    TestEnvironment env;
    const QString a = databaseFilePath(QStringLiteral("a.db"));
    const QString b = databaseFilePath(QStringLiteral("b.db"));
    QVERIFY(
        LibraryTest::makeDatabase(a, {}, QStringLiteral("create table ta(v); insert into ta values('a');")));
    QVERIFY(
        LibraryTest::makeDatabase(b, {}, QStringLiteral("create table tb(v); insert into tb values('b');")));
    QStringList order;
    QString joined;
    // A plain function, not a coroutine: it only passes on pointers to order and joined, which
    // outlive the tasks because all of them are finished below.
    auto hold = [&](QString path, QString name, int waitMs, QStringList attached) {
        return holdFile(path, name, waitMs, attached, &order, &joined);
    };
    // b is busy; the access on a that attaches b waits for it, and a later one on b waits in turn.
    auto onB = hold(b, QStringLiteral("b"), 40, {});
    auto joinedAccess = hold(a, QStringLiteral("a+b"), 20, {b});
    auto laterOnB = hold(b, QStringLiteral("b again"), 0, {});
    // Two accesses that attach each other's file in opposite roles cannot wait in a circle.
    auto crossOne = hold(a, QStringLiteral("a with b"), 5, {b});
    // If each took its main file first, one could hold a and the other b, and each would then wait
    // for the other's file.
    auto crossTwo = hold(b, QStringLiteral("b with a"), 5, {a});
    // On failure the marks collected so far are printed, which shows at which access the queue
    // stopped.
    for (auto* task : {&onB, &joinedAccess, &laterOnB, &crossOne, &crossTwo})
        QVERIFY2(LibraryTest::finishes(*task), qPrintable(order.join(", ")));
    // Only the first six marks are fixed. The two crossing accesses fill the last four, and their
    // order among themselves is left open; five accesses with two marks each make ten.
    QCOMPARE(order.mid(0, 6),
             QStringList({"b start", "b end", "a+b start", "a+b end", "b again start", "b again end"}));
    QCOMPARE(order.size(), 10);
    QCOMPARE(joined, QStringLiteral("ab"));
    // Detached again: the attached name is free for the next access.
    QVERIFY(LibraryTest::query(a, QStringLiteral("select * from db.tb")).rows.isEmpty());
}

namespace {
// Reads one value from each file over the kept connection, so the result tells which version of
// either file was seen: "aB" means the old a and the new b. If the action does not run, the text
// stays empty.
QString keptJoined(const QString& a, const QString& b)
{
    QString joined;
    QCoro::waitFor(withKeptDatabase(
        a,
        [&joined](Database& db) -> QCoro::Task<> {
            joined = db.rawQuery(QStringLiteral("select ta.v || tb.v as v from ta, db.tb tb"))
                         .firstRow()
                         .value("v")
                         .toString();
            co_return;
        },
        {b}));
    return joined;
}

// A temp table belongs to a single connection and vanishes with it, so finding mark shows that the
// connection which created it is still in use.
bool keptHasMark(const QString& path)
{
    bool marked = false;
    QCoro::waitFor(withKeptDatabase(path, [&marked](Database& db) -> QCoro::Task<> {
        // Looks in the temp schema instead of selecting from mark: on a connection without the
        // table that would be a failed statement, and the probe itself would then drop the
        // connection.
        marked =
            !db.rawQuery(QStringLiteral("select 1 from temp.sqlite_master where name='mark'")).rows.isEmpty();
        co_return;
    }));
    return marked;
}
} // namespace

void DatabaseAccessTest::keptFileFollowsChangesOfItsFiles_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("another connection writes the attached file") << "write";
    QTest::newRow("the attached file is replaced by a rename") << "replace attached";
    QTest::newRow("the main file is replaced by a rename") << "replace main";
    QTest::newRow("the main file is removed and made anew") << "remake main";
}

void DatabaseAccessTest::keptFileFollowsChangesOfItsFiles()
{
    QFETCH(QString, change);
    TestEnvironment env;
    const QString a = databaseFilePath(QStringLiteral("a.db"));
    const QString b = databaseFilePath(QStringLiteral("b.db"));
    const QString spare = databaseFilePath(QStringLiteral("spare.db"));
    QVERIFY(
        LibraryTest::makeDatabase(a, {}, QStringLiteral("create table ta(v); insert into ta values('a');")));
    QVERIFY(
        LibraryTest::makeDatabase(b, {}, QStringLiteral("create table tb(v); insert into tb values('b');")));
    // Opens and keeps the connection while both files are in their first state; the change below
    // happens behind its back.
    QCOMPARE(keptJoined(a, b), QStringLiteral("ab"));
    if (change == QLatin1String("write")) {
        // A separate connection beside the kept one plays the other writer; the file stays the
        // same and only its content changes.
        auto db = Database::open(b);
        QVERIFY(db && db->execute(QStringLiteral("update tb set v='B'")));
    } else if (change == QLatin1String("replace attached")) {
        QVERIFY(LibraryTest::makeDatabase(spare, {},
                                          QStringLiteral("create table tb(v); insert into tb values('B');")));
        // The C function replaces an existing target, which QFile::rename refuses to do. An open
        // connection goes on reading the old file after this, so the kept one has to notice that
        // the path now leads elsewhere.
        QVERIFY(::rename(QFile::encodeName(spare).constData(), QFile::encodeName(b).constData()) == 0);
    } else if (change == QLatin1String("replace main")) {
        QVERIFY(LibraryTest::makeDatabase(spare, {},
                                          QStringLiteral("create table ta(v); insert into ta values('A');")));
        QVERIFY(::rename(QFile::encodeName(spare).constData(), QFile::encodeName(a).constData()) == 0);
    } else {
        QVERIFY(LibraryTest::makeDatabase(a, {},
                                          QStringLiteral("create table ta(v); insert into ta values('A');")));
    }
    // Both changes of the main file set ta to 'A', which gives "Ab"; the other two set tb to 'B',
    // which gives "aB".
    const QString expected =
        change.contains(QLatin1String("main")) ? QStringLiteral("Ab") : QStringLiteral("aB");
    QCOMPARE(keptJoined(a, b), expected);
    // Released before a replacement, it is opened anew as well.
    releaseKeptDatabases();
    QCOMPARE(keptJoined(a, b), expected);
}

void DatabaseAccessTest::keptFileIsReusedUnlessAnActionFailsOrLeavesATransaction()
{
    TestEnvironment env;
    const QString path = databaseFilePath(QStringLiteral("a.db"));
    QVERIFY(LibraryTest::makeDatabase(path, {}, QStringLiteral("create table t(v);")));
    // Can be called again after each drop, because a new connection has no mark yet; on one that
    // still had it, creating the table would fail.
    auto mark = [&path]() {
        QCoro::waitFor(withKeptDatabase(path, [](Database& db) -> QCoro::Task<> {
            db.execute(QStringLiteral("create temp table mark(x)"));
            co_return;
        }));
    };
    mark();
    QVERIFY(keptHasMark(path)); // the same connection came back
    // A failed statement drops the connection.
    QCoro::waitFor(withKeptDatabase(path, [](Database& db) -> QCoro::Task<> {
        // The action ends normally and reports nothing; the failed statement alone has to cause
        // the drop.
        db.execute(QStringLiteral("insert into nosuch values(1)"));
        co_return;
    }));
    QVERIFY(!keptHasMark(path));
    // So does an open transaction: its write is rolled back, not carried into the next access.
    mark();
    QCoro::waitFor(withKeptDatabase(path, [](Database& db) -> QCoro::Task<> {
        db.execute(QStringLiteral("BEGIN"));
        // This insert succeeds, so the transaction left open is the only reason to drop the
        // connection here.
        db.execute(QStringLiteral("insert into t values(1)"));
        co_return;
    }));
    QVERIFY(!keptHasMark(path));
    // Reads the table outside the kept access: a row here would mean that the unfinished write had
    // been committed.
    QVERIFY(LibraryTest::query(path, QStringLiteral("select * from t")).rows.isEmpty());
    // An action that throws drops it too.
    mark();
    QCoro::waitFor(withKeptDatabase(path, [](Database&) -> QCoro::Task<> {
        throw std::runtime_error("broken");
        co_return;
    }));
    QVERIFY(!keptHasMark(path));
}

// Provides a QCoreApplication without a GUI; the timers and waitFor need its event loop.
QTEST_GUILESS_MAIN(DatabaseAccessTest)
#include "tst_database_access.moc"
