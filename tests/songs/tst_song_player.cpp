/*
 * Drives SongPlayer against a fake audio backend and checks its calls, its reports and the path
 * that players share. init() puts a fake factory behind the main registrar, so a Probe built
 * afterwards gets a player whose backend() is the fake. The cases act through the player's
 * coroutines, run to their end by QCoro::waitFor, or through the fake's own events such as
 * finishFile(), then compare the recorded calls and the Probe's lists. currentSourcePath() and
 * allPlayers() are static, so their answers span players rather than belong to one Probe.
 */
#include "app/platform/plugin_registrar.h"
#include "app/songs/song_player.h"
#include "tests/support/fake_audio_player.h"
#include "tests/support/test_environment.h"

#include <QCoro/QCoroTask>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// One player with its reports recorded.
struct Probe
{
    QList<PlayState> states;
    // Duration first, then position, both in microseconds: 0.2 s into a 5 s file is {5000000,
    // 200000}.
    QList<std::pair<qint64, qint64>> positions;
    QStringList failures;
    // The callbacks capture this, so a Probe has to stay where it was built. The three lists are
    // declared above the player, so they exist before it and outlive it, and a report made during
    // its construction or destruction still finds them.
    SongPlayer player{[this](PlayState s) { states << s; },
                      [this](SongPlayer::Micros d, SongPlayer::Micros p) {
                          positions.append({d.count(), p.count()});
                      },
                      [this](const QString& e) { failures << e; }};
    // The unchecked cast holds only while the player's backend came from the factory that init()
    // provided.
    FakeAudioBackend* backend() const { return static_cast<FakeAudioBackend*>(player.backend()); }
};
} // namespace

class SongPlayerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void playFileByCurrentState_data();
    void playFileByCurrentState();
    void emptyPathTouchesNothing();
    void stopAlwaysReportsAndClearsPath();
    void pauseReportsOnlyWhenPaused();
    void seekActsOnlyWhilePlaying();
    void startingOnePlayerStopsTheOther();
    void positionsWaitForADuration();
    void endOfFileReportsCompletedTwiceAndClearsPath();
    void replayAfterTheEndUsesTheKnownFile();
    void playerErrorIsReportedAsFailure();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<PluginRegistrar> m_registrar;
    FakeAudioPlayerFactory* m_factory = nullptr;
};

void SongPlayerTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_registrar = std::make_unique<PluginRegistrar>();
    // Parented to the test object yet replaced for each case; cleanup() deletes it by hand, or one
    // factory per case would pile up until the test object dies.
    m_factory = new FakeAudioPlayerFactory(this);
    m_registrar->provide<AudioPlayerFactory>(m_factory);
    PluginRegistrar::setMainRegistrar(m_registrar.get());
}

void SongPlayerTest::cleanup()
{
    // The registrar is unhooked before it is destroyed, since setMainRegistrar was given a bare
    // pointer. The environment, made first, goes last.
    PluginRegistrar::setMainRegistrar(nullptr);
    delete m_factory;
    m_registrar.reset();
    m_env.reset();
}

void SongPlayerTest::playFileByCurrentState_data()
{
    QTest::addColumn<QString>("before"); // what happened to "/a.mp3" first
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("lastCall");
    QTest::newRow("paused file resumes") << "pause"
                                         << "/a.mp3"
                                         << "resume";
    // The expected last call is the one from the first play, so this row also needs the call count
    // compared in the test.
    QTest::newRow("playing file is left alone") << "play"
                                                << "/a.mp3"
                                                << "play /a.mp3";
    QTest::newRow("file that ended starts anew") << "finish"
                                                 << "/a.mp3"
                                                 << "play /a.mp3";
    QTest::newRow("stopped file starts anew") << "stop"
                                              << "/a.mp3"
                                              << "play /a.mp3";
    QTest::newRow("another file starts after a stop") << "play"
                                                      << "/b.mp3"
                                                      << "play /b.mp3";
}

void SongPlayerTest::playFileByCurrentState()
{
    QFETCH(QString, before);
    QFETCH(QString, path);
    QFETCH(QString, lastCall);
    Probe probe;
    QVERIFY(QCoro::waitFor(probe.player.playFile(QStringLiteral("/a.mp3"))));
    if (before == QLatin1String("pause"))
        QVERIFY(QCoro::waitFor(probe.player.pausePlayer()));
    else if (before == QLatin1String("finish"))
        probe.backend()->finishFile();
    else if (before == QLatin1String("stop"))
        QCoro::waitFor(probe.player.stopPlayer());
    // Splits the record: calls up to here are setup, later ones belong to the playFile under test.
    // With "play" and /b.mp3, mid(callsBefore) must be exactly stop, then play /b.mp3.
    const int callsBefore = probe.backend()->calls.size();
    QVERIFY(QCoro::waitFor(probe.player.playFile(path)));
    QCOMPARE(probe.backend()->calls.constLast(), lastCall);
    if (before == QLatin1String("play") && path == QLatin1String("/a.mp3"))
        QCOMPARE(probe.backend()->calls.size(), callsBefore);
    if (path != QLatin1String("/a.mp3"))
        QCOMPARE(probe.backend()->calls.mid(callsBefore), QStringList({"stop", "play /b.mp3"}));
    QCOMPARE(SongPlayer::currentSourcePath(), path);
}

void SongPlayerTest::emptyPathTouchesNothing()
{
    Probe probe;
    QVERIFY(!QCoro::waitFor(probe.player.playFile(QString())));
    QVERIFY(probe.backend()->calls.isEmpty());
    QVERIFY(probe.states.isEmpty());
}

void SongPlayerTest::stopAlwaysReportsAndClearsPath()
{
    Probe probe;
    QCoro::waitFor(probe.player.stopPlayer());
    // A player that never started still reports stopped, though the backend is not called.
    QCOMPARE(probe.states, QList<PlayState>({PlayState::stopped}));
    QVERIFY(probe.backend()->calls.isEmpty());
    QCoro::waitFor(probe.player.playFile(QStringLiteral("/a.mp3")));
    QCoro::waitFor(probe.player.stopPlayer());
    QVERIFY(SongPlayer::currentSourcePath().isEmpty());
    QCOMPARE(probe.states.constLast(), PlayState::stopped);
}

void SongPlayerTest::pauseReportsOnlyWhenPaused()
{
    Probe probe;
    QVERIFY(!QCoro::waitFor(probe.player.pausePlayer()));
    QVERIFY(probe.states.isEmpty());
    QCoro::waitFor(probe.player.playFile(QStringLiteral("/a.mp3")));
    QVERIFY(QCoro::waitFor(probe.player.pausePlayer()));
    // Cleared so that the report of the second pause stands alone: pausing a paused player returns
    // true and reports paused again.
    probe.states.clear();
    QVERIFY(QCoro::waitFor(probe.player.pausePlayer()));
    QCOMPARE(probe.states, QList<PlayState>({PlayState::paused}));
}

void SongPlayerTest::seekActsOnlyWhilePlaying()
{
    Probe probe;
    QCoro::waitFor(probe.player.seekPlayer(1000));
    QCoro::waitFor(probe.player.playFile(QStringLiteral("/a.mp3")));
    QCoro::waitFor(probe.player.pausePlayer());
    QCoro::waitFor(probe.player.seekPlayer(2000));
    // Both seeks, one before any file and one while paused, leave the fake's value at -1. The one
    // after the resume arrives as 3000 ms * 1000 = 3000000 microseconds.
    QCOMPARE(probe.backend()->seekedMicros, -1);
    QCoro::waitFor(probe.player.resumePlayer());
    QCoro::waitFor(probe.player.seekPlayer(3000));
    QCOMPARE(probe.backend()->seekedMicros, 3000000);
}

void SongPlayerTest::startingOnePlayerStopsTheOther()
{
    Probe first;
    Probe second;
    QCoro::waitFor(first.player.playFile(QStringLiteral("/a.mp3")));
    QCoro::waitFor(second.player.playFile(QStringLiteral("/b.mp3")));
    // Playback is exclusive between the two: the second start stops the first, which still stays
    // listed in allPlayers().
    QVERIFY(!first.player.isPlayerPlaying());
    QVERIFY(second.player.isPlayerPlaying());
    QCOMPARE(SongPlayer::currentSourcePath(), QStringLiteral("/b.mp3"));
    QVERIFY(SongPlayer::allPlayers().contains(&first.player));
}

void SongPlayerTest::positionsWaitForADuration()
{
    Probe probe;
    QCoro::waitFor(probe.player.playFile(QStringLiteral("/a.mp3")));
    // Without a duration the position is kept, 100000 microseconds being 100 ms, but not reported;
    // the later reportDuration does not send it either.
    probe.backend()->reportPosition(100000);
    QVERIFY(probe.positions.isEmpty());
    QCOMPARE(probe.player.lastPosition(), 100ms);
    probe.backend()->reportDuration(5000000);
    probe.backend()->reportPosition(200000);
    QCOMPARE(probe.positions, (QList<std::pair<qint64, qint64>>{{5000000, 200000}}));
}

void SongPlayerTest::endOfFileReportsCompletedTwiceAndClearsPath()
{
    Probe probe;
    QCoro::waitFor(probe.player.playFile(QStringLiteral("/a.mp3")));
    probe.backend()->reportDuration(5000000);
    probe.backend()->reportPosition(4900000);
    // Drops the reports from the start of play, leaving just what finishFile() sets off.
    probe.states.clear();
    probe.backend()->finishFile();
    QCOMPARE(probe.states, QList<PlayState>({PlayState::completed, PlayState::completed}));
    QVERIFY(SongPlayer::currentSourcePath().isEmpty());
    QCOMPARE(probe.player.lastPosition(), 0us);
}

void SongPlayerTest::replayAfterTheEndUsesTheKnownFile()
{
    Probe probe;
    QCoro::waitFor(probe.player.playFile(QStringLiteral("/a.mp3")));
    probe.backend()->finishFile();
    QCoro::waitFor(probe.player.replayPlayer(QStringLiteral("/a.mp3")));
    QCOMPARE(probe.backend()->calls.constLast(), QStringLiteral("play /a.mp3"));
    // The first play left the same last call, so the playing state is what shows that the replay
    // started the file anew.
    QVERIFY(probe.player.isPlayerPlaying());
}

void SongPlayerTest::playerErrorIsReportedAsFailure()
{
    Probe probe;
    probe.backend()->refuseNextPlay = QStringLiteral("could not open");
    QVERIFY(!QCoro::waitFor(probe.player.playFile(QStringLiteral("/a.mp3"))));
    QCOMPARE(probe.failures, QStringList({"could not open"}));
    QVERIFY(m_env->logLines.contains(QStringLiteral("AudioPlayer play could not open")));
    QCoro::waitFor(probe.player.playFile(QStringLiteral("/a.mp3")));
    probe.backend()->failWith(QStringLiteral("decoder gone"));
    QCOMPARE(probe.failures.constLast(), QStringLiteral("decoder gone"));
    QVERIFY(SongPlayer::currentSourcePath().isEmpty());
}

QTEST_GUILESS_MAIN(SongPlayerTest)
#include "tst_song_player.moc"
