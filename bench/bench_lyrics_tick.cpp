// One play-position tick, from the player's position report (which posts the ValueEvent) to the
// lyrics view painted, on a long and a short LRC in the same run: the view repaints only the
// rows whose highlight changed, so the long text should cost about what the short one does.
#include "app/core/app_environment.h"
#include "app/core/paths.h"
#include "app/core/preferences.h"
#include "app/songs/lyrics_view_controller.h"
#include "app/songs/play_controller.h"
#include "app/songs/ui/lyrics_view.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
QString lrcOf(int lines)
{
    QString text;
    for (int i = 0; i < lines; ++i) {
        const qint64 ms = 4000 + qint64(i) * 500;
        text += QStringLiteral("[%1:%2.%3]第%4行歌词，主的恩典够我用\n")
                    .arg(ms / 60000, 2, 10, QLatin1Char('0'))
                    .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
                    .arg(ms / 10 % 100, 2, 10, QLatin1Char('0'))
                    .arg(i);
    }
    return text;
}

struct Fixture
{
    explicit Fixture(int lines)
    {
        AppEnvironment::supportDir = dir.filePath(QStringLiteral("support"));
        AppEnvironment::documentsDir = dir.filePath(QStringLiteral("documents"));
        AppEnvironment::cacheDir = dir.filePath(QStringLiteral("cache"));
        const QString text = lrcOf(lines);
        lyrics.setSources({[](qint64) -> QCoro::Task<QString> { co_return QString(); },
                           [text](qint64) -> QCoro::Task<RequestResult<QString>> {
                               co_return RequestResult<QString>::ok(text);
                           },
                           [](qint64, QString) -> QCoro::Task<> { co_return; },
                           [](qint64) -> QCoro::Task<QString> { co_return QString(); }});
        Music music;
        music.musicId = 1;
        QCoro::waitFor(lyrics.loadLrcForMusic(makeMusicItem(music)));
        view = std::make_unique<LyricsView>(&lyrics, &player);
        view->resize(320, 600);
        view->show();
        QApplication::processEvents();
    }

    // Half a second per line: each tick lights the next row.
    void tick(qint64 step)
    {
        const auto position = std::chrono::milliseconds(4000 + (step % 20) * 500);
        player.handlePlayerPosition(std::chrono::minutes(30), position);
        view->viewport()->repaint();
    }

    QTemporaryDir dir;
    LyricsViewController lyrics;
    PlayController player;
    std::unique_ptr<LyricsView> view;
};

void tickOn(benchmark::State& state, int lines)
{
    Fixture fixture(lines);
    qint64 step = 0;
    for (auto _ : state)
        fixture.tick(step++);
    state.SetLabel(QStringLiteral("%1 lines").arg(lines).toStdString());
}

void BM_TickShortLrc(benchmark::State& state)
{
    tickOn(state, 20);
}
void BM_TickLongLrc(benchmark::State& state)
{
    tickOn(state, 2000);
}
BENCHMARK(BM_TickShortLrc)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickLongLrc)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
