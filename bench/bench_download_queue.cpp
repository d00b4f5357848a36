// Download-queue benchmark: building the queue of 20 books of 1,000 entries each with all three
// kinds chosen, where every other score image and song is already in the data folder. Building
// checks the files on the UI thread, so this is how long the page stays unresponsive.

#include "app/core/app_environment.h"
#include "app/core/logger.h"
#include "app/core/paths.h"
#include "app/core/time_utils.h"
#include "app/library/song_book_store.h"
#include "app/transfer/download_controller.h"
#include "bench/bench_support.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int kBooks = 20;
constexpr int kEntriesPerBook = 1000;

void touch(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.resize(size);
}

struct Fixture
{
    static Fixture& instance()
    {
        static Fixture fixture;
        return fixture;
    }

    Fixture()
    {
        Logger::setSink([](const QString&) {});
        AppEnvironment::documentsDir = dir.path();
        AppEnvironment::currentConnectivity = {ConnectivityKind::wifi};
        QList<DownloadBook> offered;
        for (int b = 0; b < kBooks; ++b) {
            const QString name = QStringLiteral("歌本%1").arg(b + 1);
            auto book = SongBookPtr::create(b + 1, name, 0);
            book->timestamp = 1;
            book->songsLoadedAt = nowSeconds();
            for (int i = 0; i < kEntriesPerBook; ++i) {
                auto entry = SongPtr::create();
                entry->id = b * kEntriesPerBook + i + 1;
                entry->bookId = b + 1;
                entry->no = i + 1;
                entry->name = QStringLiteral("诗歌%1").arg(i + 1);
                entry->bookName = name;
                entry->fileSize = 1000;
                entry->gId = 100000 + entry->id;
                entry->bId = 200000 + entry->id;
                if (i % 2 == 0) {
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
        controller.toggleSelectAll();
    }

    QTemporaryDir dir;
    DownloadController controller;
};

void BM_BuildDownloadQueue(benchmark::State& state)
{
    auto& fixture = Fixture::instance();
    for (auto _ : state) {
        QCoro::waitFor(fixture.controller.buildDownloadQueue());
        benchmark::DoNotOptimize(fixture.controller.queue().size());
    }
    state.counters["tasks"] = double(fixture.controller.queue().size());
    state.counters["entries"] = double(kBooks * kEntriesPerBook);
}
BENCHMARK(BM_BuildDownloadQueue)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

int main(int argc, char** argv)
{
    return Bench::runBenchmarks(argc, argv);
}
