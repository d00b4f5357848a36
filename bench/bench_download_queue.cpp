// Download-page and upload-page benchmarks, each with the longest stall of a 10 ms timer on the
// event loop beside the operation's own time:
// - "全选" then the preparation of "开始下载" on 50 books of 1,000 entries with all three kinds
//   chosen, where every fifth entry's score image and song are already in the data folder
//   (20,000 files);
// - the catalogue read of "我的上传" for 500 uploads from a catalogue of 50,000 entries, in one
//   query and, for comparison, one query per upload as it used to be.

#include "app/core/app_environment.h"
#include "app/core/logger.h"
#include "app/core/paths.h"
#include "app/core/time_utils.h"
#include "app/library/database.h"
#include "app/library/database_access.h"
#include "app/library/song_book_store.h"
#include "app/transfer/download_controller.h"
#include "bench/bench_support.h"
#include "tests/support/event_loop_probe.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int kBooks = 50;
constexpr int kEntriesPerBook = 1000;
constexpr int kUploads = 500;

// Makes a file of the given length without writing contents: resize() extends the new, empty file.
// Missing parent folders are created first, since open() would fail without them.
void touch(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.resize(size);
}

// Holds the test data twice: as books in memory for the download controller, and as a catalogue
// file with as many entries for the upload queries. It is built on the first call of instance(),
// which the benchmarks make before their timed loop, so the cost of building stays out of the
// figures.
struct Fixture
{
    static Fixture& instance()
    {
        static Fixture fixture;
        return fixture;
    }

    Fixture()
    {
        // Drops the log lines, so that writing them does not count in the timings.
        Logger::setSink([](const QString&) {});
        Bench::useAppFolders(dir.path());
        AppEnvironment::currentConnectivity = {ConnectivityKind::wifi};
        QList<DownloadBook> offered;
        QString rows;
        for (int b = 0; b < kBooks; ++b) {
            const QString name = QStringLiteral("歌本%1").arg(b + 1);
            auto book = SongBookPtr::create(b + 1, name, 0);
            book->timestamp = 1;
            book->songsLoadedAt = nowSeconds();
            for (int i = 0; i < kEntriesPerBook; ++i) {
                auto entry = SongPtr::create();
                // Ids run on across the books: the fifth entry (i = 4) of the third book (b = 2)
                // gets 2005. The catalogue rows below follow the same numbering.
                entry->id = b * kEntriesPerBook + i + 1;
                entry->bookId = b + 1;
                entry->no = i + 1;
                entry->name = QStringLiteral("诗歌%1").arg(i + 1);
                entry->bookName = name;
                entry->fileSize = 1000;
                // The offsets keep the three kinds of id apart: 1 to 50,000 for entries, 100,001
                // to 150,000 for gId and 200,001 to 250,000 for bId.
                entry->gId = 100000 + entry->id;
                entry->bId = 200000 + entry->id;
                // i = 0, 5, ... 995 gives 200 entries in a book and 10,000 over the 50 books, with
                // two files each. The image file gets the length its entry records.
                if (i % 5 == 0) {
                    entry->imagePath = SongBookStore::scoreImagePath(*entry);
                    touch(*entry->imagePath, entry->fileSize);
                    touch(SongBookStore::songAudioPathFor(entry->gId, dataRootPath()), 10);
                }
                book->songs.append(entry);
            }
            SongBookStore::current()->append(book);
            offered.append(
                DownloadBook{name, QStringLiteral("1M"), QStringLiteral("1M"), QStringLiteral("1M")});
        }
        controller.setBooks(offered);

        // The catalogue file with the same 50,000 entries.
        const QString path = databaseFilePath(QLatin1String(kBooksDatabase));
        QDir().mkpath(QFileInfo(path).absolutePath());
        auto db = Database::open(path);
        QFile schema(QStringLiteral(VELMORA_SOURCE_DIR "/assets/sql/books_schema.sql"));
        if (!db || !schema.open(QIODevice::ReadOnly) || !db->execute(QString::fromUtf8(schema.readAll())))
            qFatal("cannot make the catalogue");
        // One transaction around all the inserts; otherwise SQLite would commit each of the 50,050
        // rows on its own, which is far slower.
        db->execute(QStringLiteral("begin"));
        for (int b = 0; b < kBooks; ++b)
            db->execute(QStringLiteral("insert into Book(id,name,booktype,ts,oid,mt) values(?,?,0,1,?,0)"),
                        {qint64(b + 1), QStringLiteral("歌本%1").arg(b + 1), qint64(b + 1)});
        // Subtracting 1 before dividing puts the last entry in the right book: id 1000 is number
        // 1000 of book 1, and id 1001 is number 1 of book 2.
        for (qint64 id = 1; id <= kBooks * kEntriesPerBook; ++id)
            db->execute(QStringLiteral("insert into Image(id,bookid,n,key,no,mt,a,gid,bid,ts,fs) "
                                       "values(?,?,?,?,?,'',0,0,0,1,10)"),
                        {id, (id - 1) / kEntriesPerBook + 1, QStringLiteral("诗歌%1").arg(id),
                         QStringLiteral("诗歌%1").arg(id), (id - 1) % kEntriesPerBook + 1});
        db->execute(QStringLiteral("commit"));
        // Steps of 97 spread the uploads over the catalogue: 1, 98, 195 and so on up to 48,404 for
        // i = 499. That stays below 50,000, so the remainder never wraps and the ids are distinct.
        for (int i = 0; i < kUploads; ++i)
            uploadScoreIds.append(1 + qint64(i) * 97 % (kBooks * kEntriesPerBook));
    }

    // Declared before the controller and therefore destroyed after it, so the folder outlives the
    // controller.
    QTemporaryDir dir;
    DownloadController controller;
    QList<qint64> uploadScoreIds;
};

// Takes the sum of the longest stalls, one per iteration, and lets the library divide it by the
// iteration count. Stalls of 4, 6 and 5 ms are reported as 5.
void reportStall(benchmark::State& state, qint64 longestStall)
{
    state.counters["stall_ms"] = benchmark::Counter(double(longestStall), benchmark::Counter::kAvgIterations);
}

void BM_SelectAllThenPrepareDownloads(benchmark::State& state)
{
    auto& fixture = Fixture::instance();
    qint64 stall = 0;
    for (auto _ : state) {
        // A new probe for each iteration, so one long stall does not carry over into the next
        // reading.
        EventLoopProbe probe;
        // "全选" twice when the last round left everything chosen: the pass ends with all chosen.
        if (fixture.controller.selectAllCaption() == QStringLiteral("全不选"))
            fixture.controller.toggleSelectAll();
        // From the second round on this may follow a deselecting pass, whose cost is then part of
        // the measured time.
        fixture.controller.toggleSelectAll();
        QCoro::waitFor(fixture.controller.buildDownloadQueue());
        stall += probe.longestStallMs();
        benchmark::DoNotOptimize(fixture.controller.queue().size());
    }
    reportStall(state, stall);
    state.counters["tasks"] = double(fixture.controller.queue().size());
    state.counters["entries"] = double(kBooks * kEntriesPerBook);
}
// Wall-clock time includes the waiting in waitFor(), which the main thread's CPU time would leave
// out.
BENCHMARK(BM_SelectAllThenPrepareDownloads)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_MyUploadsScoresInOneQuery(benchmark::State& state)
{
    auto& fixture = Fixture::instance();
    const auto store = SongBookStore::current();
    qint64 stall = 0;
    qsizetype found = 0;
    for (auto _ : state) {
        EventLoopProbe probe;
        found = QCoro::waitFor(store->scoresByIds(fixture.uploadScoreIds)).size();
        stall += probe.longestStallMs();
    }
    reportStall(state, stall);
    // Both upload benchmarks look up the same 500 ids, so their counts should agree; a difference
    // means the timings do not compare equal work.
    state.counters["scores"] = double(found);
}
BENCHMARK(BM_MyUploadsScoresInOneQuery)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// Awaits each lookup before asking for the next, so the queries run strictly one after another.
// The store and the ids are taken by value because the coroutine's frame must own them while it is
// suspended.
QCoro::Task<int> scoresOneByOne(std::shared_ptr<SongBookStore> store, QList<qint64> ids)
{
    int found = 0;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const SongPtr score = co_await store->scoreById(ids.at(i));
        found += score ? 1 : 0;
    }
    co_return found;
}

void BM_MyUploadsScoresOneQueryPerUpload(benchmark::State& state)
{
    auto& fixture = Fixture::instance();
    qint64 stall = 0;
    int found = 0;
    for (auto _ : state) {
        EventLoopProbe probe;
        found = QCoro::waitFor(scoresOneByOne(SongBookStore::current(), fixture.uploadScoreIds));
        stall += probe.longestStallMs();
    }
    reportStall(state, stall);
    state.counters["scores"] = double(found);
}
BENCHMARK(BM_MyUploadsScoresOneQueryPerUpload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    return Bench::runBenchmarks(argc, argv);
}
