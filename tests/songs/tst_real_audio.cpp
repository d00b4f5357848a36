// ctest-labels: audio
#include "app/core/preference_keys.h"
#include "app/songs/play_controller.h"
#include "app/songs/song_player.h"
#include "plugins/audio_player/qt_audio_player_factory.h"
#include "tests/support/player_rig.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// Real files through the real QtMultimedia player, heard by a private PulseAudio null sink.
class RealAudioTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void positionAdvancesWhilePlaying();
    void pauseHoldsThePositionAndResumeGoesOn();
    void endOfSongMovesOnByPlayType_data();
    void endOfSongMovesOnByPlayType();

private:
    QString makeSong(const QString& name, int frequency);
    MusicPtr item(qint64 id, const QString& path);
    QString script() const { return QStringLiteral(VELMORA_SOURCE_DIR "/tests/support/pulse-null-sink.sh"); }

    // Temporary folder handed to the script for both start and stop, so both calls work on the
    // same server. It has to exist for as long as that server runs.
    QTemporaryDir m_pulseDir;
    QTemporaryDir m_files;
    QString m_songA;
    QString m_songB;
    // Set only after the script has started the server, so that cleanupTestCase() does not ask for
    // a stop after a failed start.
    bool m_pulseStarted = false;
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<QtAudioPlayerFactory> m_factory;
    std::unique_ptr<PlayerRig> m_rig;
    PlayController* m_controller = nullptr;
};

void RealAudioTest::initTestCase()
{
    QProcess start;
    start.start(QStringLiteral("bash"), {script(), QStringLiteral("start"), m_pulseDir.path()});
    // waitForFinished() is also false when bash itself could not be launched. Then stderr is empty
    // and errorString() gives the reason for the skip. The exit status is tested before the exit
    // code because the code means nothing after a crash.
    if (!start.waitForFinished(20000) || start.exitStatus() != QProcess::NormalExit ||
        start.exitCode() != 0) {
        const QString reason = QString::fromUtf8(start.readAllStandardError()).trimmed();
        QSKIP(qPrintable(QStringLiteral("no sound server can start here: ") +
                         (reason.isEmpty() ? start.errorString() : reason)));
    }
    // Set before the output is checked: QVERIFY2 returns from this method on failure, and the
    // server that is already running must still be stopped.
    m_pulseStarted = true;
    const QString line = QString::fromUtf8(start.readAllStandardOutput()).trimmed();
    QVERIFY2(line.startsWith(QStringLiteral("PULSE_SERVER=")), qPrintable(line));
    // The prefix "PULSE_SERVER=" has 13 characters, so mid(13) leaves the bare address. The
    // variable has to be in the environment before init() builds the first player, because a
    // PulseAudio client reads it when it connects.
    qputenv("PULSE_SERVER", line.mid(13).toUtf8());
    m_songA = makeSong(QStringLiteral("a"), 330);
    m_songB = makeSong(QStringLiteral("b"), 440);
}

void RealAudioTest::cleanupTestCase()
{
    if (m_pulseStarted)
        QProcess::execute(QStringLiteral("bash"), {script(), QStringLiteral("stop"), m_pulseDir.path()});
}

// Writes a two-second mono sine as WAV with sox, then encodes it with lame and returns the MP3's
// path. The positions and timeouts in the tests below rest on that length of two seconds.
QString RealAudioTest::makeSong(const QString& name, int frequency)
{
    const QString wav = m_files.filePath(name + QStringLiteral(".wav"));
    const QString mp3 = m_files.filePath(name + QStringLiteral(".mp3"));
    const int sox = QProcess::execute(
        QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                QStringLiteral("-c"), QStringLiteral("1"), wav, QStringLiteral("synth"),
                                QStringLiteral("2"), QStringLiteral("sine"), QString::number(frequency)});
    const int lame = QProcess::execute(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, mp3});
    // QProcess::execute() returns -2 for a program that cannot be started and -1 for a crash, so
    // testing for non-zero covers a missing tool as well as a failed run.
    if (sox != 0 || lame != 0)
        qFatal("sox and lame must be installed for the audio tests (scripts/deps.sh)");
    return mp3;
}

void RealAudioTest::init()
{
    // The order matters: preferences are loaded before anything can read them, and the factory is
    // built before the rig that is given its raw pointer. cleanup() takes them down in reverse.
    m_env = std::make_unique<TestEnvironment>();
    m_env->loadPrefs();
    m_factory = std::make_unique<QtAudioPlayerFactory>(QStringLiteral(VELMORA_BINARY_DIR "/data"));
    m_rig = std::make_unique<PlayerRig>(PlayerRig::Start::yes, m_factory.get());
    m_controller = m_rig->controller();
    m_controller->setLookups(PlayerRig::offlineLookups());
    m_controller->setMonotonicClock({});
}

void RealAudioTest::cleanup()
{
    // The stop is awaited while the rig and factory still exist. The pointer is null if init() did
    // not get as far as the controller.
    if (m_controller)
        QCoro::waitFor(m_controller->player()->stopPlayer());
    m_rig.reset();
    m_controller = nullptr;
    m_factory.reset();
    m_env.reset();
}

MusicPtr RealAudioTest::item(qint64 id, const QString& path)
{
    Music music;
    // With a musicId of 0 the item is identified by its local file alone. The id argument goes
    // into imageId and also serves as the name, so item(2, path) is called "2".
    music.musicId = 0;
    music.imageId = id;
    music.name = QString::number(id);
    music.localFile = path;
    return makeMusicItem(music);
}

void RealAudioTest::positionAdvancesWhilePlaying()
{
    QCoro::waitFor(m_controller->playSong(item(1, m_songA), PlaySource::main));
    // A finished playSong() does not yet mean that sound is running, so the state and the position
    // are polled with a time limit.
    QVERIFY(waitUntil([&]() { return m_controller->isPlayerPlaying(); }, 5000));
    QVERIFY(waitUntil([&]() { return m_controller->lastPosition() > 400ms; }, 5000));
    // The window around 2000 ms leaves room for the padding that MP3 encoding adds.
    QVERIFY(m_controller->durationMs() > 1800 && m_controller->durationMs() < 2300);
    QCOMPARE(m_controller->durationText(), QStringLiteral("00:02"));
    QVERIFY(m_controller->progress() > 0.0);
}

void RealAudioTest::pauseHoldsThePositionAndResumeGoesOn()
{
    QCoro::waitFor(m_controller->playSong(item(1, m_songA), PlaySource::main));
    QVERIFY(waitUntil([&]() { return m_controller->lastPosition() > 300ms; }, 5000));
    m_controller->pausePlayback();
    QVERIFY(waitUntil([&]() { return m_controller->isPlayerPaused(); }, 3000));
    const auto held = m_controller->lastPosition();
    QTest::qWait(400);
    // Had playback gone on, the 400 ms wait would have moved the position by about that much. The
    // 150 ms allowance covers a late position update around the pause.
    QVERIFY(m_controller->lastPosition() - held < 150ms);
    m_controller->togglePlayPause();
    QVERIFY(waitUntil([&]() { return m_controller->lastPosition() > held + 200ms; }, 5000));
}

void RealAudioTest::endOfSongMovesOnByPlayType_data()
{
    QTest::addColumn<int>("playType");
    QTest::addColumn<int>("expected"); // index of the item playing after the end; -1 nothing
    QTest::newRow("sequential goes to the next") << 0 << 1;
    QTest::newRow("repeat one plays the same again") << 1 << 0;
    QTest::newRow("another value stops") << 5 << -1;
}

void RealAudioTest::endOfSongMovesOnByPlayType()
{
    QFETCH(int, playType);
    QFETCH(int, expected);
    // The preference is set before playback starts, so it is in force when the song ends.
    PrefKeys::PlayType.set(playType);
    const QList<MusicPtr> list{item(1, m_songA), item(2, m_songB)};
    m_controller->playList()->replace(list);
    QCoro::waitFor(m_controller->playSong(list.at(0), PlaySource::main));
    // Waiting beyond 1200 ms makes the later check for a position under 1000 ms meaningful: only a
    // fresh start can bring it back there. For repeat one this is the sole sign of a restart, as
    // the current item stays the same.
    QVERIFY(waitUntil([&]() { return m_controller->lastPosition() > 1200ms; }, 6000));
    if (expected < 0) {
        QVERIFY(waitUntil([&]() { return !m_controller->isPlayerPlaying(); }, 5000));
        // Gives a wrongly started next song time to show up before the state is tested again.
        QTest::qWait(500);
        QVERIFY(!m_controller->isPlayerPlaying());
        QCOMPARE(m_controller->currentMusic(), list.at(0));
        return;
    }
    // After the end the position starts again from the beginning of the chosen item.
    const bool restarted = waitUntil(
        [&]() { return m_controller->lastPosition() < 1000ms && m_controller->isPlayerPlaying(); }, 6000);
    // lastPosition() counts in microseconds, so a count of 1234567 is printed as 1234 ms.
    QVERIFY2(restarted, qPrintable(QStringLiteral("position %1 ms, playing %2, paused %3, duration %4 ms")
                                       .arg(m_controller->lastPosition().count() / 1000)
                                       .arg(m_controller->isPlayerPlaying())
                                       .arg(m_controller->isPlayerPaused())
                                       .arg(m_controller->durationMs())));
    QCOMPARE(m_controller->currentMusic(), list.at(expected));
    // The current item shows what the controller chose; the source path shows which file the
    // player was really given.
    QCOMPARE(SongPlayer::currentSourcePath(), *list.at(expected)->localFile);
    QVERIFY(waitUntil([&]() { return m_controller->lastPosition() > 300ms; }, 5000));
}

QTEST_MAIN(RealAudioTest)
#include "tst_real_audio.moc"
