// Library benchmarks: first-start set-up, a book reload with a 1,000-entry load, the score
// identity look-up on a 50,000-row catalogue, and the start's integrity check of a database file.

#include "app/core/app_environment.h"
#include "app/core/logger.h"
#include "app/core/preferences.h"
#include "app/library/database.h"
#include "app/library/database_access.h"
#include "app/library/database_recovery.h"
#include "app/library/database_setup.h"
#include "app/library/song_book_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
// Reads the SQL from the source tree, whose path is compiled in, so the program needs that tree at
// run time. A file that cannot be opened gives an empty string.
QString schema(const char* name)
{
    QFile file(QStringLiteral(VELMORA_SOURCE_DIR "/assets/sql/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The folders and the preferences are process-wide and keep pointing at the last caller's
// temporary folder, which is gone once that caller ends. A benchmark that works on them therefore
// calls this first with a folder of its own.
void useFolders(const QString& root)
{
    AppEnvironment::supportDir = root + QStringLiteral("/support");
    AppEnvironment::documentsDir = root + QStringLiteral("/documents");
    AppEnvironment::cacheDir = root + QStringLiteral("/cache");
    QDir().mkpath(AppEnvironment::supportDir);
    QDir().mkpath(AppEnvironment::documentsDir);
    Preferences::instance().reset();
    Preferences::instance().setFilePath(AppEnvironment::supportDir + QStringLiteral("/Velmora.config"));
}

// A catalogue of books x entriesPerBook rows with the shipped schema (and its indexes).
bool makeCatalogue(const QString& path, int books, int entriesPerBook, bool withIndexes = true)
{
    // Starts without an old file, whose rows would clash with the fixed ids inserted below.
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto db = Database::open(path);
    if (!db)
        return false;
    QString sql = schema("books_schema.sql");
    // Keeps the text before the first "CREATE INDEX" and drops all that follows, so the schema
    // file must define its tables ahead of its indexes.
    if (!withIndexes)
        sql = sql.section(QStringLiteral("CREATE INDEX"), 0, 0);
    // One transaction for all rows; otherwise SQLite would commit each of the 50,000 inserts by
    // itself.
    if (!db->execute(sql) || !db->execute(QStringLiteral("BEGIN")))
        return false;
    for (int b = 1; b <= books; ++b) {
        db->execute(QStringLiteral("insert into Book(id,name,booktype,ts,oid,mt) values(?,?,0,1,?,0)"),
                    {b, QStringLiteral("歌本%1").arg(b), b});
        for (int i = 0; i < entriesPerBook; ++i) {
            // The first 900 entries are numbered 1 to 900 with an empty mt. Later ones start again
            // at 1 with a letter: i = 900 gives 1 "a", i = 907 gives 8 "b", and from i = 960 (61
            // "a") the appendix flag is set as well. With 1,000 entries no two in a book share an
            // identity. randomIdentity() repeats these formulas and must change with them.
            const qint64 no = i % 900 + 1;
            const QString mt = i < 900 ? QString() : QString(QChar(u'a' + (i - 900) % 6));
            const int appendix = i >= 960 ? 1 : 0;
            db->execute(QStringLiteral(
                            "insert into Image(id,bookid,n,key,no,mt,a,gid,bid,numberofstrokes,firstletter,"
                            "category,ts,fs) values(?,?,?,?,?,?,?,0,0,8,'C','赞美',1,40000)"),
                        {b * 100000 + i, b, QStringLiteral("示例标题%1").arg(i),
                         QStringLiteral("示例标题%1").arg(i), no, mt, appendix});
        }
    }
    return db->execute(QStringLiteral("COMMIT"));
}

void BM_FirstStartPrepareDatabases(benchmark::State& state)
{
    for (auto _ : state) {
        // Each round needs an empty folder to count as a first start; making it and pointing the
        // app at it is not timed.
        state.PauseTiming();
        QTemporaryDir dir;
        useFolders(dir.path());
        state.ResumeTiming();
        QCoro::waitFor(prepareDatabases());
        benchmark::DoNotOptimize(QFileInfo(databaseFilePath(QStringLiteral("books.db"))).size());
    }
}
BENCHMARK(BM_FirstStartPrepareDatabases)->Unit(benchmark::kMillisecond);

// Times the reload of the books together with the load of one book's entries, on a catalogue of a
// single book with id 1.
void BM_ReloadAndLoadThousandEntries(benchmark::State& state)
{
    QTemporaryDir dir;
    useFolders(dir.path());
    if (!makeCatalogue(databaseFilePath(QStringLiteral("books.db")), 1, 1000)) {
        state.SkipWithError("cannot make the catalogue");
        return;
    }
    auto personal = Database::open(databaseFilePath(QStringLiteral("personal.db")));
    personal->execute(schema("personal_schema.sql"));
    // Closes the connection before the store starts to work on the files.
    personal.reset();
    qint64 entries = 0;
    const auto store = SongBookStore::current();
    for (auto _ : state) {
        QCoro::waitFor(store->reload());
        // Looked up again after each reload rather than kept from the round before.
        const SongBookPtr book = store->bookById(1);
        QCoro::waitFor(store->loadSongsIfStale(book));
        entries = book->songs.size();
    }
    // Shows 1000 when the last round loaded the whole book.
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_ReloadAndLoadThousandEntries)->Unit(benchmark::kMillisecond);

// Two files with the same 50,000 rows, one with the schema's indexes and one without, so that a
// difference in look-up time comes from the indexes. They are built once, at the first instance(),
// and then only read.
struct LookupFixture
{
    QTemporaryDir dir;
    QString indexed;
    QString plain;
    bool ok = false;
    LookupFixture()
    {
        indexed = dir.filePath(QStringLiteral("indexed.db"));
        plain = dir.filePath(QStringLiteral("plain.db"));
        ok = makeCatalogue(indexed, 50, 1000) && makeCatalogue(plain, 50, 1000, false);
    }
    static LookupFixture& instance()
    {
        static LookupFixture fixture;
        return fixture;
    }
};

// The placeholders take no, mt, a and bookId in this order; randomIdentity() and printQueryPlan()
// must supply their values in the same order.
const QString kIdentitySql = QStringLiteral("select * from Image where no=? and mt=? and a=? and bookId=?");

// Draws one of the identities makeCatalogue() wrote: an entry index from 0 to 999 and a book from
// 1 to 50. Index 965, for example, gives number 66, letter "f" and appendix 1.
QVariantList randomIdentity(QRandomGenerator& random)
{
    const int i = static_cast<int>(random.bounded(1000));
    const qint64 no = i % 900 + 1;
    const QString mt = i < 900 ? QString() : QString(QChar(u'a' + (i - 900) % 6));
    return {no, mt, i >= 960 ? 1 : 0, static_cast<qint64>(random.bounded(50) + 1)};
}

// One look-up as the app does it: open, query, close, under the file's lock.
void BM_IdentityLookupAccess(benchmark::State& state)
{
    auto& fixture = LookupFixture::instance();
    const QString path = state.range(0) ? fixture.indexed : fixture.plain;
    // The fixed seed makes the runs with and without the index ask for the same sequence of
    // entries.
    QRandomGenerator random(7);
    qint64 found = 0;
    for (auto _ : state) {
        const auto result = QCoro::waitFor(queryDatabase(path, kIdentitySql, randomIdentity(random)));
        found += result.rows.size();
    }
    // Divided by the number of rounds, so it reads as rows found per look-up.
    state.counters["rows"] =
        benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
    state.SetLabel(state.range(0) ? "with index" : "without index");
}
BENCHMARK(BM_IdentityLookupAccess)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The statement alone on an open connection: what the index saves.
void BM_IdentityLookupStatement(benchmark::State& state)
{
    auto& fixture = LookupFixture::instance();
    // Opened once before the loop; the gap to BM_IdentityLookupAccess is thus the cost of opening,
    // closing and locking on each look-up.
    auto db = Database::open(state.range(0) ? fixture.indexed : fixture.plain);
    QRandomGenerator random(7);
    for (auto _ : state)
        benchmark::DoNotOptimize(db->rawQuery(kIdentitySql, randomIdentity(random)).rows.size());
    state.SetLabel(state.range(0) ? "with index" : "without index");
}
BENCHMARK(BM_IdentityLookupStatement)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The check every start runs on each database file: the shipped set, and a 50,000-row catalogue.
void BM_QuickCheck(benchmark::State& state)
{
    QTemporaryDir dir;
    QString path;
    // Argument 0 sets up the shipped databases in a temporary folder, 1 takes the indexed file of
    // the fixture. Both are ready before the timed loop.
    if (state.range(0) == 0) {
        useFolders(dir.path());
        QCoro::waitFor(prepareDatabases());
        path = databaseFilePath(QStringLiteral("books.db"));
    } else {
        path = LookupFixture::instance().indexed;
    }
    bool ok = true;
    for (auto _ : state)
        ok = ok && DatabaseRecovery::passesQuickCheck(path);
    // One failed pass is enough to report an error in place of a time.
    if (!ok)
        state.SkipWithError("the file does not pass");
    state.counters["MB"] = static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0);
    state.SetLabel(state.range(0) == 0 ? "shipped books.db" : "50,000-row catalogue");
}
BENCHMARK(BM_QuickCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Prints how SQLite would run the look-up, without running it: the detail column tells a search
// through an index from a scan of the whole table. The bound values only fill the four
// placeholders.
void printQueryPlan()
{
    auto& fixture = LookupFixture::instance();
    auto db = Database::open(fixture.indexed);
    const QueryResult plan =
        db->rawQuery(QStringLiteral("EXPLAIN QUERY PLAN ") + kIdentitySql, {1, QString(), 0, 1});
    for (const ResultRow& row : plan.rows)
        std::printf("identity look-up plan: %s\n",
                    row.value(QStringLiteral("detail")).toString().toUtf8().constData());
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Drops the app's log lines, which would otherwise mix with the report.
    Logger::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    // Comes before the benchmarks and builds the fixture on the way, so writing its 100,000 rows
    // falls into none of their times. It does so even when a filter selects benchmarks that don't
    // use the fixture.
    printQueryPlan();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
