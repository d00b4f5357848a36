// From "跳转" on the number pad to the score painted, with the image on disk, against decoding
// and scaling the same JPEG alone. Both are timed by hand over the event loop's real work, for
// the small sample page (argument 0) and a page of 3 megapixels made from it (argument 1).
#include "app/core/app_environment.h"
#include "app/core/paths.h"
#include "app/core/preferences.h"
#include "app/core/registry.h"
#include "app/core/time_utils.h"
#include "app/library/song_book_store.h"
#include "app/viewer/number_pad_controller.h"
#include "app/viewer/score_controller.h"
#include "app/viewer/score_image_scaling.h"
#include "app/viewer/ui/image_view.h"
#include "app/viewer/ui/score_area.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
// Measures how long a jump on the number pad takes to put a score on screen, with two baselines
// doing the same decoding and scaling, one directly and one through the thread pool. The shared
// fixture fills a SongBookStore with two books, one for each page size, and places a picture at
// the path the store gives for each song. The benchmark argument picks the book or the page. The
// pad's callback passes the chosen song to the ScoreController, and the ScoreArea's image view
// signals the paint that stops the clock.
constexpr int kScores = 40;
constexpr int kViewWidth = 1000;
constexpr int kViewHeight = 700;

QString sampleImage()
{
    // The variable replaces the picture for both sizes, since the large page is made from this
    // one.
    const QByteArray given = qgetenv("VELMORA_SAMPLE_IMAGE");
    return given.isEmpty() ? QStringLiteral(VELMORA_BINARY_DIR "/data/sample-content/images/1001.jpg")
                           : QString::fromLocal8Bit(given);
}

// The sample page enlarged to 1500 x 2000, the size of a scanned hymn page.
QString largeImage(const QString& folder)
{
    const QString path = folder + QStringLiteral("/large.jpg");
    // Made once for each folder, and later calls return the existing file. The aspect ratio is
    // ignored so the result is exactly 1500 x 2000 pixels whatever the source's shape.
    if (!QFileInfo::exists(path)) {
        const QImage small(sampleImage());
        small.scaled(1500, 2000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(path, "JPG", 90);
    }
    return path;
}

// A book of scores whose images are all on disk, and the score screen showing them.
struct Fixture
{
    Fixture()
    {
        // The folders must be set before any path is asked for, as the preferences file and the
        // score images are placed after this.
        AppEnvironment::supportDir = dir.filePath(QStringLiteral("support"));
        AppEnvironment::documentsDir = dir.filePath(QStringLiteral("documents"));
        AppEnvironment::cacheDir = dir.filePath(QStringLiteral("cache"));
        AppEnvironment::currentConnectivity = {ConnectivityKind::wifi};
        QDir().mkpath(AppEnvironment::supportDir);
        setPrefsFileAndLoad(joinPath(AppEnvironment::supportDir, QStringLiteral("Velmora.config")));
        pages[0] = sampleImage();
        pages[1] = largeImage(dir.path());
        // Kind 0 is the small page and kind 1 the large one, the same numbers the benchmarks
        // receive as their argument.
        for (int kind = 0; kind < 2; ++kind) {
            auto book = SongBookPtr::create(
                1 + kind, kind == 0 ? QStringLiteral("晨星诗歌") : QStringLiteral("大页诗歌"), 0);
            // Stamped with the current time, as the songs are filled in by hand right here.
            book->songsLoadedAt = nowSeconds();
            for (int no = 1; no <= kScores; ++no) {
                auto song = SongPtr::create();
                // The ids of the two books do not meet: the first has 1001 to 1040 and the second
                // 2001 to 2040.
                song->id = 1000 * (kind + 1) + no;
                song->bookId = book->id;
                song->no = no;
                song->name = QStringLiteral("诗歌%1").arg(no);
                song->bookName = book->name;
                // Asked only after the ids, number and names are set, because the path is worked
                // out from the song itself.
                const QString path = SongBookStore::scoreImagePath(*song);
                QDir().mkpath(QFileInfo(path).path());
                QFile::copy(pages[kind], path);
                book->songs.append(song);
            }
            bookStore->append(book);
            books[kind] = book;
        }
        score = std::make_unique<ScoreController>();
        area = std::make_unique<ScoreArea>(score.get());
        area->resize(kViewWidth, kViewHeight);
        area->show();
    }
    ~Fixture()
    {
        // The area was given a plain pointer to the score controller, so it has to go first. Both
        // go while the book store is still alive.
        area.reset();
        score.reset();
    }

    QTemporaryDir dir;
    // The fixture's own books, gone with it.
    const std::shared_ptr<SongBookStore> bookStore = std::make_shared<SongBookStore>();
    // Takes bookStore and so must stay declared after it. Both are initialised before the
    // constructor body runs, so the store is in place when the books are appended.
    Registry::Serving<SongBookStore> servedBooks{bookStore};
    QString pages[2];
    SongBookPtr books[2];
    std::unique_ptr<ScoreController> score;
    std::unique_ptr<ScoreArea> area;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_JumpToScorePainted(benchmark::State& state)
{
    // The fixture is built on the first call, before the timed loop, so its cost is in no sample.
    Fixture& f = fixture();
    const SongBookPtr book = f.books[state.range(0)];
    // Every repetition is a call of its own: the score to show goes on across them, so no
    // show is of the score already on screen.
    static int next = 1;
    for (auto _ : state) {
        // Runs from 1 to 40 and round again: 1 gives 2, and 40 gives 1. The first score shown is
        // therefore number 2, and 60 repetitions go round the book one and a half times.
        next = next % kScores + 1;
        NumberPadController pad(book, [&f](const SongPtr& song) { f.score->displayScore(song); });
        // The digits are entered one by one as a user would, so 12 is a press of 1 and then of 2.
        // This happens before the clock starts, and only the jump is timed.
        for (const QChar digit : QString::number(next))
            pad.press(PadAction::digit, digit.digitValue());
        QEventLoop loop;
        // Needed because a quit sent before exec has no effect. Without the flag, a paint that
        // comes during the press would leave the loop waiting for the 10 second timer.
        bool painted = false;
        // The loop is the context object, so the connection ends with it. The lambda refers to
        // locals of this iteration and must not be called after them.
        QObject::connect(f.area->imageView(), &ImageView::imagePainted, &loop, [&]() {
            painted = true;
            loop.quit();
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        pad.press(PadAction::jump);
        // A page of ordinary size is painted before the press returns.
        if (!painted)
            loop.exec();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
}

void BM_DecodeAndScaleAlone(benchmark::State& state)
{
    // Reads the page the book's images were copied from, so the same bytes are decoded as in the
    // jump.
    const QString path = fixture().pages[state.range(0)];
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QImage decoded = reader.read();
        // Uses the same width as the score area. The 1500 x 2000 page comes out at about 1000 x
        // 1333.
        const QImage scaled =
            ScoreImageScaling::toScalableFormat(decoded).scaledToWidth(kViewWidth, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(scaled.constBits());
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
}

void BM_DecodeAndScaleInWorker(benchmark::State& state)
{
    // Index 3 is score number 4, read from its place in the store and not from the source page.
    const QString path = SongBookStore::scoreImagePath(*fixture().books[state.range(0)]->songs.at(3));
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        // The clock covers handing the job to the thread pool, the work and the wait for it, so
        // the gap to the plain baseline is the price of the hand-over. The path is captured by
        // value so the job owns its copy.
        auto future = QtConcurrent::run([path]() {
            QImageReader reader(path);
            reader.setAutoTransform(true);
            return ScoreImageScaling::toScalableFormat(reader.read())
                .scaledToWidth(kViewWidth, Qt::SmoothTransformation);
        });
        future.waitForFinished();
        benchmark::DoNotOptimize(future.result().constBits());
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
}

double percentile(const std::vector<double>& values, double fraction)
{
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    // Rounds to the nearest rank and never goes past the last value. For 60 samples p50 is index
    // 30 and p95 is index 56, so three samples lie above p95.
    const size_t index =
        std::min(sorted.size() - 1, static_cast<size_t>(fraction * (sorted.size() - 1) + 0.5));
    return sorted.at(index);
}

// One iteration per repetition, so the statistics are over single shows.
void configure(benchmark::internal::Benchmark* b)
{
    // The argument shows up in the name as large:0 or large:1, and each value gets its own 60
    // repetitions and its own percentiles.
    b->ArgName("large")
        ->Arg(0)
        ->Arg(1)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(60)
        ->Unit(benchmark::kMillisecond)
        ->ComputeStatistics("p50", [](const std::vector<double>& v) { return percentile(v, 0.50); })
        ->ComputeStatistics("p95", [](const std::vector<double>& v) { return percentile(v, 0.95); })
        ->ReportAggregatesOnly(true);
}
} // namespace

// The baselines are registered ahead of the jump. The first benchmark to run also builds the
// fixture.
BENCHMARK(BM_DecodeAndScaleAlone)->Apply(configure);
BENCHMARK(BM_DecodeAndScaleInWorker)->Apply(configure);
BENCHMARK(BM_JumpToScorePainted)->Apply(configure);

int main(int argc, char** argv)
{
    // Lets the program run without a display. It has to be set before the QApplication is
    // constructed, and a value already present wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
