// Favourites benchmarks: the merge of 5,000 service rows into 5,000 local ones, and the list
// load of 5,000 favourites over a 50,000-entry catalogue. After the runs the same statements go
// through the sqlite3 command line (the merge's writes in one transaction, the two selects), so
// each figure has its SQL-alone counterpart beside it.

#include "app/core/app_environment.h"
#include "app/core/logger.h"
#include "app/core/preferences.h"
#include "app/library/database.h"
#include "app/library/database_access.h"
#include "app/library/favorite_store.h"
#include "app/library/song_book_store.h"
#include "bench/bench_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
constexpr int kBooks = 50;
constexpr int kEntriesPerBook = 1000;
constexpr int kFavorites = 5000;

// An unreadable file gives an empty string, not an error.
QString schema(const char* name)
{
    QFile file(QStringLiteral(VELMORA_SOURCE_DIR "/assets/sql/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Picks the nearest rank without interpolating. For the 21 samples used here, p = 0.5 gives 0.5 *
// 20 + 0.5 = 10.5, so index 10, the median; p = 0.95 gives 19.5, so index 19, the second largest.
// The vector is a copy, so sorting leaves the caller's order alone, and the check for empty keeps
// size() - 1 from wrapping around.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

const QString kSelectLocal =
    QStringLiteral("select id,ImageId,ImageCode,CollectionId,IsDeleted,lt,ut from FavoriteImage");
// Expects the catalogue to be attached as db. Being an inner join, it drops favourites whose entry
// or book is not in the catalogue; those with ImageId 0 are left to the next select.
const QString kJoinSql = QStringLiteral(
    "select a.id,a.ImageId,a.CollectionId,a.lt,b.*,c.name from FavoriteImage a, db.Image b, db.Book c "
    "where b.bookId=c.id and a.imageId=b.id and a.imageId<>0 and a.IsDeleted=0 order by b.id");
// The fixture's rows all have an ImageId of 1 or more, so here this select returns nothing and its
// share of the time is the search alone.
const QString kSelfAddedSql = QStringLiteral(
    "select id,ImageId,ImageCode,CollectionId,IsDeleted,lt,ut from FavoriteImage where ImageId=0 and "
    "ImageCode is not null and IsDeleted=0 order by ImageCode");

// Catalogue ids run from 1; every tenth entry is a favourite, in collection 0.
struct Fixture
{
    static Fixture& instance()
    {
        static Fixture fixture;
        return fixture;
    }

    Fixture()
    {
        Bench::useAppFolders(dir.path());
        QDir().mkpath(AppEnvironment::supportDir + QStringLiteral("/.db"));
        books = databaseFilePath(QLatin1String(kBooksDatabase));
        personal = databaseFilePath(QLatin1String(kPersonalDatabase));
        pristine = dir.path() + QStringLiteral("/personal.pristine.db");
        {
            auto db = Database::open(books);
            db->execute(schema("books_schema.sql"));
            // One transaction for the 50,050 inserts, since a commit per row would make the setup
            // very slow.
            db->execute(QStringLiteral("BEGIN"));
            qint64 id = 1;
            for (int b = 1; b <= kBooks; ++b) {
                db->execute(
                    QStringLiteral("insert into Book(id,name,booktype,ts,oid,mt) values(?,?,0,1,?,0)"),
                    {b, QStringLiteral("歌本%1").arg(b), b});
                for (int i = 1; i <= kEntriesPerBook; ++i, ++id)
                    db->execute(QStringLiteral("insert into Image(id,bookid,n,key,no,mt,a,gid,bid,ts,fs) "
                                               "values(?,?,?,'',?,'',0,0,0,1,1)"),
                                {id, b, QStringLiteral("歌%1").arg(id), i});
            }
            db->execute(QStringLiteral("COMMIT"));
        }
        {
            // The handle is local to this block, so it is released before the file is copied
            // below.
            auto db = Database::open(personal);
            db->execute(schema("personal_schema.sql"));
            db->execute(QStringLiteral("BEGIN"));
            // ImageIds run 1, 11, 21 up to 49,991, all within the catalogue. The row id is left to
            // SQLite, which numbers the rows from 1 in this order; compareWithCommandLine() relies
            // on that.
            for (int i = 0; i < kFavorites; ++i)
                db->execute(QStringLiteral("insert into FavoriteImage(ImageId,CollectionId,IsDeleted,lt,ut) "
                                           "values(?,0,0,100,0)"),
                            {qint64(i) * 10 + 1});
            db->execute(QStringLiteral("COMMIT"));
        }
        QFile::copy(personal, pristine);
        // The service's rows: a newer copy of each local row, every fifth one a removal.
        for (int i = 0; i < kFavorites; ++i) {
            FavoriteImage row;
            row.imageId = qint64(i) * 10 + 1;
            row.collectionId = 0;
            row.isDeleted = i % 5 == 0;
            // Later than the 100 of the local rows, which is what makes the service's copy the
            // newer one.
            row.localTimestamp = 200;
            row.uploadTimestamp = 1000 + i;
            serverRows << row;
        }
        // The in-memory store gets books with the same ids and names as the Book rows in the file.
        for (int b = 1; b <= kBooks; ++b) {
            auto book = SongBookPtr::create(b, QStringLiteral("歌本%1").arg(b), 0);
            book->timestamp = 1;
            SongBookStore::current()->append(book);
        }
    }

    // Puts the personal database back to its 5,000 untouched rows. The old file must go first,
    // because QFile::copy() does not overwrite an existing one.
    void restore()
    {
        QFile::remove(personal);
        QFile::copy(pristine, personal);
    }

    QTemporaryDir dir;
    QString books;
    QString personal;
    QString pristine;
    QList<FavoriteImage> serverRows;
};

void BM_MergeServerFavorites(benchmark::State& state)
{
    auto& fixture = Fixture::instance();
    for (auto _ : state) {
        // The merge changes the file, so each run needs the original rows again; the copying is
        // kept out of the measured time.
        state.PauseTiming();
        fixture.restore();
        state.ResumeTiming();
        QCoro::waitFor(inTransaction(fixture.personal, [&fixture](Database& db) -> QCoro::Task<> {
            // Reading the local rows is part of the timed work, just as the command-line script
            // starts with the same select.
            QList<FavoriteImage> local;
            for (const ResultRow& row : db.rawQuery(kSelectLocal).rows)
                local << *FavoriteImage::fromRow(row, nullptr);
            FavoriteStore::mergeServerFavorites(db, fixture.serverRows, local);
            co_return;
        }));
    }
    state.SetLabel("5,000 service rows into 5,000 local rows");
}

void BM_LoadFavoriteImages(benchmark::State& state)
{
    auto& fixture = Fixture::instance();
    // Needed once, because the merge benchmark leaves its result in the file.
    fixture.restore();
    qsizetype count = 0;
    for (auto _ : state)
        count = QCoro::waitFor(FavoriteStore::loadFavoriteImages()).size();
    state.SetLabel(QStringLiteral("%1 favourites over 50,000 entries").arg(count).toStdString());
}

// ComputeStatistics() takes a function of the samples alone, so this and p95() each fix the
// fraction.
double p50(const std::vector<double>& v)
{
    return percentile(v, 0.5);
}
double p95(const std::vector<double>& v)
{
    return percentile(v, 0.95);
}

// One iteration per repetition makes each of the 21 samples a single run. With more iterations a
// sample would be an average, and the percentiles would hide the slow runs.
BENCHMARK(BM_MergeServerFavorites)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(21)
    ->ComputeStatistics("p50", p50)
    ->ComputeStatistics("p95", p95)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadFavoriteImages)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(21)
    ->ComputeStatistics("p50", p50)
    ->ComputeStatistics("p95", p95)
    ->ReportAggregatesOnly(true);

// Milliseconds of one sqlite3 run over the script, less the run of an empty script.
std::vector<double> timeCommandLine(const QString& database, const QString& script, bool restore)
{
    // Times the whole process, from its start to its exit, with the output discarded. The wait has
    // no limit, so a slow script is still measured to its end.
    auto run = [&database](const QString& path) {
        QProcess process;
        process.setStandardInputFile(path);
        process.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        process.start(QStringLiteral("sqlite3"), {database});
        process.waitForFinished(-1);
        return static_cast<double>(timer.nsecsElapsed()) / 1e6;
    };
    auto& fixture = Fixture::instance();
    const QString scriptPath = fixture.dir.path() + QStringLiteral("/script.sql");
    const QString emptyPath = fixture.dir.path() + QStringLiteral("/empty.sql");
    for (auto [path, text] :
         {std::pair{scriptPath, script}, std::pair{emptyPath, QStringLiteral("select 1;\n")}}) {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text.toUtf8());
    }
    std::vector<double> times;
    for (int i = 0; i < 21; ++i) {
        // Done before the timer in run() starts, so the copying does not count.
        if (restore)
            fixture.restore();
        const double whole = run(scriptPath);
        const double start = run(emptyPath);
        // Taking off the start-up leaves the script's own time: 38 ms less 6 ms gives 32. Noise
        // can make the start-up run the longer one, hence the floor of 0.
        times.push_back(std::max(0.0, whole - start));
    }
    return times;
}

// Writes the merge out as plain SQL, one statement per service row: 1,000 deletes and 4,000
// updates. The decisions are thus already made, and the figure shows what the database work alone
// costs.
void compareWithCommandLine()
{
    auto& fixture = Fixture::instance();
    QString merge;
    QTextStream out(&merge);
    out << "BEGIN;\n" << kSelectLocal << ";\n";
    for (const FavoriteImage& row : fixture.serverRows) {
        // Reverses the fixture's numbering to find the local row: ImageId 21 gives (21 - 1) / 10 +
        // 1 = 3, the third row inserted.
        const qint64 id = (row.imageId - 1) / 10 + 1;
        if (row.isDeleted)
            out << "delete from FavoriteImage where id=" << id << ";\n";
        else
            out << "update FavoriteImage set CollectionId=0,IsDeleted=0,lt=" << row.localTimestamp
                << ",ut=" << row.uploadTimestamp << " where id=" << id << ";\n";
    }
    out << "COMMIT;\n";
    out.flush();
    const auto mergeTimes = timeCommandLine(fixture.personal, merge, true);
    // The last merge run left its changes behind, and the selects are to read all 5,000
    // favourites.
    fixture.restore();
    // The alias must be db, the name the join uses. The selects change nothing, so their runs need
    // no restore in between.
    const QString selects = QStringLiteral("ATTACH DATABASE '%1' AS 'db';\n%2;\nDETACH DATABASE 'db';\n%3;\n")
                                .arg(fixture.books, kJoinSql, kSelfAddedSql);
    const auto loadTimes = timeCommandLine(fixture.personal, selects, false);
    std::printf("sqlite3 command line, merge writes in one transaction: p50 %.2f ms, p95 %.2f ms\n",
                p50(mergeTimes), p95(mergeTimes));
    std::printf("sqlite3 command line, the two selects of the list load: p50 %.2f ms, p95 %.2f ms\n",
                p50(loadTimes), p95(loadTimes));
}
} // namespace

int main(int argc, char** argv)
{
    // Created first, because waitFor() in the benchmarks runs an event loop, which needs the
    // application object.
    QCoreApplication app(argc, argv);
    Logger::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Runs whatever benchmarks a filter has chosen; if none of them ran, this is the call that
    // builds the fixture.
    compareWithCommandLine();
    benchmark::Shutdown();
    return 0;
}
