// From a page change in the main window to the projection window's first paint of the new
// image, against decoding and scaling the same JPEG to the projection width alone.
#include "app/core/app_environment.h"
#include "app/core/paths.h"
#include "app/core/preferences.h"
#include "app/core/registry.h"
#include "app/platform/multi_window.h"
#include "app/platform/screen_list.h"
#include "app/viewer/projection_controller.h"
#include "app/viewer/score_controller.h"
#include "app/viewer/ui/projection_window_app.h"
#include "app/viewer/ui/score_area.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
// Runs the viewer and the projection window in one process and times them with Google Benchmark. A
// shared fixture wires a ScoreController to a ProjectionController, whose window calls reach
// OneWindow and whose messages come back to the projection window through the event loop. The
// page-change benchmark therefore spins that loop until the window reports a paint, while the
// other benchmark does only the image work as a baseline. The fixture is made on first use, after
// main has built the QApplication. Both benchmarks report hand-measured times, from which
// percentiles are taken.
constexpr int kScores = 8;
constexpr int kProjectionWidth = 1920;
constexpr int kProjectionHeight = 1080;

QString sampleImage()
{
    // An unset variable and an empty one both give the built-in path, whose folder is joined in at
    // compile time.
    const QByteArray given = qgetenv("VELMORA_SAMPLE_IMAGE");
    return given.isEmpty() ? QStringLiteral(VELMORA_BINARY_DIR "/data/sample-content/images/1001.jpg")
                           : QString::fromLocal8Bit(given);
}

// The main window's screen and one extended screen of 1920 x 1080.
class TwoScreens : public ScreenList
{
public:
    QList<ScreenInfo> screens() const override
    {
        // The second screen starts at x = 1280, where the first one ends, so the two lie side by
        // side without overlap.
        return {ScreenInfo{QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 800), 1.0},
                ScreenInfo{QRectF(1280, 0, kProjectionWidth, kProjectionHeight),
                           QRectF(1280, 0, kProjectionWidth, kProjectionHeight), 1.0}};
    }
    std::optional<ScreenInfo> mainWindowScreen() const override { return screens().constFirst(); }
};

// One projection window in this process; messages are queued as the multi-window plugin does.
class OneWindow : public MultiWindow
{
public:
    qint64 createWindow(const QString& arguments) override
    {
        // A missing "path" becomes an empty string and a missing "aspectRatio" becomes 0, since
        // QJsonValue falls back to defaults here.
        const auto json = QJsonDocument::fromJson(arguments.toUtf8()).object();
        app = std::make_unique<ProjectionWindowApp>(json.value("path").toString(),
                                                    json.value("aspectRatio").toDouble());
        // The handler is attached to the channel before the window is shown. The size is set here
        // because setFrame does nothing in this class.
        app->registerProjectionHandler(&m_channel, {});
        app->resize(kProjectionWidth, kProjectionHeight);
        app->show();
        // The same id is the one windows() lists. A second call would replace the window held in
        // app.
        return 1;
    }
    void setFrame(qint64, const QRectF&) override {}
    void center(qint64) override {}
    void setTitle(qint64, const QString&) override {}
    void show(qint64) override {}
    void close(qint64) override {}
    QList<qint64> windows() const override { return {1}; }
    void send(qint64, const QString& method, const QString& arguments) override
    {
        // The message is posted to the channel, so send returns before the window sees it and
        // delivery waits for the event loop to turn. Method and arguments are copied into the
        // lambda because the caller's references may be gone by then.
        QPointer<WindowChannel> target(&m_channel);
        QMetaObject::invokeMethod(
            &m_channel,
            [target, method, arguments]() { Q_EMIT target->messageReceived(0, method, arguments); },
            Qt::QueuedConnection);
    }
    // Every id gets the same channel. The cast is needed because the method is const but hands out
    // a pointer through which signals are emitted.
    WindowChannel* channel(qint64) const override { return const_cast<WindowChannel*>(&m_channel); }
    WindowChannel m_channel;
    // Declared after the channel and so destroyed before it, which means the window never outlives
    // the channel it is registered on.
    std::unique_ptr<ProjectionWindowApp> app;
};

struct Fixture
{
    Fixture()
    {
        // The folders come first, because the preferences path below is built from supportDir.
        AppEnvironment::supportDir = dir.filePath(QStringLiteral("support"));
        AppEnvironment::documentsDir = dir.filePath(QStringLiteral("documents"));
        AppEnvironment::cacheDir = dir.filePath(QStringLiteral("cache"));
        QDir().mkpath(AppEnvironment::supportDir);
        setPrefsFileAndLoad(joinPath(AppEnvironment::supportDir, QStringLiteral("Velmora.config")));
        for (int i = 0; i < kScores; ++i) {
            auto song = SongPtr::create();
            song->id = 1 + i;
            song->no = 1 + i;
            song->name = QStringLiteral("诗歌%1").arg(i + 1);
            // Each score gets its own copy of the picture, 0.jpg to 7.jpg, so a page change also
            // means a new file path.
            song->imagePath = dir.filePath(QStringLiteral("%1.jpg").arg(i));
            QFile::copy(sampleImage(), *song->imagePath);
            scores << song;
        }
        score = std::make_unique<ScoreController>();
        // The controller receives plain pointers to the score, windows and screens, all of which
        // are members constructed before it.
        projection = std::make_shared<ProjectionController>(score.get(), &windows, &screens, []() {});
        // Served before the ScoreArea is built, so a lookup made from the area's constructor
        // onwards can find it.
        Registry::serve<ScoreProjection>(projection);
        area = std::make_unique<ScoreArea>(score.get());
        area->resize(1000, 700);
        area->show();
        // A score is already displayed when the projection starts, so there is a page to begin
        // with. The benchmark then moves on from this first one.
        score->setDisplayedScore(scores.constFirst());
        projection->startProjection();
    }

    // Declared first and so removed last, after the members that use files in it.
    QTemporaryDir dir;
    QList<SongPtr> scores;
    TwoScreens screens;
    OneWindow windows;
    std::unique_ptr<ScoreController> score;
    std::shared_ptr<ProjectionController> projection;
    std::unique_ptr<ScoreArea> area;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_PageChangeToProjectionPaint(benchmark::State& state)
{
    Fixture& f = fixture();
    // Static, so the position carries over between repetitions, each of which is a separate call.
    // It goes 1, 2, up to 7, then 0, and as the fixture shows score 0 the first change is already
    // a real one.
    static int next = 0;
    for (auto _ : state) {
        next = (next + 1) % kScores;
        QEventLoop loop;
        QObject::connect(f.windows.app.get(), &ProjectionWindowApp::imagePainted, &loop, &QEventLoop::quit);
        // Ends the wait after 10 seconds if no paint comes, and that repetition then records about
        // 10 seconds. The loop is the timer's context, so a timer left over from a finished
        // iteration cannot fire into a dead loop.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        f.score->setDisplayedScore(f.scores.at(next));
        loop.exec();
        // UseManualTime takes seconds, hence the division of nanoseconds by 1e9.
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
}

void BM_DecodeAndScaleAlone(benchmark::State& state)
{
    const QString path = sampleImage();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QImageReader reader(path);
        reader.setAutoTransform(true);
        // The full image is decoded first and then scaled. The height follows the width, so 600 x
        // 800 would become 1920 x 2560.
        const QImage scaled = reader.read().scaledToWidth(kProjectionWidth, Qt::SmoothTransformation);
        // Marks the pixels as used, so the optimizer cannot drop the work that made them.
        benchmark::DoNotOptimize(scaled.constBits());
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
}

double percentile(const std::vector<double>& values, double fraction)
{
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: the 0.5 rounds to the closest index. With 60 values, 0.50 gives 30.0 and index
    // 30, while 0.95 gives 56.55 and index 56. The min keeps a fraction of 1 on the last value.
    const size_t index =
        std::min(sorted.size() - 1, static_cast<size_t>(fraction * (sorted.size() - 1) + 0.5));
    return sorted.at(index);
}

void configure(benchmark::internal::Benchmark* b)
{
    // One iteration in each of 60 repetitions makes every sample a single run, so p95 describes
    // slow single runs and not slow averages. Only the aggregate rows are printed.
    b->UseManualTime()
        ->Iterations(1)
        ->Repetitions(60)
        ->Unit(benchmark::kMillisecond)
        ->ComputeStatistics("p50", [](const std::vector<double>& v) { return percentile(v, 0.50); })
        ->ComputeStatistics("p95", [](const std::vector<double>& v) { return percentile(v, 0.95); })
        ->ReportAggregatesOnly(true);
}
} // namespace

BENCHMARK(BM_DecodeAndScaleAlone)->Apply(configure);
BENCHMARK(BM_PageChangeToProjectionPaint)->Apply(configure);

int main(int argc, char** argv)
{
    // Must precede the QApplication, which picks its platform plugin while being constructed. A
    // platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
