// ctest-labels: audio
#include "app/core/preference_keys.h"
#include "app/library/model/song.h"
#include "app/songs/lyrics_view_controller.h"
#include "app/songs/play_controller.h"
#include "app/songs/song_player.h"
#include "app/songs/ui/lyrics_view.h"
#include "plugins/audio_player/qt_audio_player_factory.h"
#include "tests/support/local_service_launcher.h"
#include "tests/support/player_rig.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_environment.h"

#include <QFile>
#include <QScrollBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// A sample song with timed lyrics through the real player on a private PulseAudio null sink,
// its LRC downloaded from the local service: the lit row follows the sound, a click seeks.
class RealAudioLyricsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void litRowFollowsThePlayPositionAndAClickSeeks();

private:
    QString script() const { return QStringLiteral(VELMORA_SOURCE_DIR "/tests/support/pulse-null-sink.sh"); }

    QTemporaryDir m_pulseDir;
    bool m_pulseStarted = false;
};

void RealAudioLyricsTest::initTestCase()
{
    QProcess start;
    start.start(QStringLiteral("bash"), {script(), QStringLiteral("start"), m_pulseDir.path()});
    if (!start.waitForFinished(20000) || start.exitStatus() != QProcess::NormalExit || start.exitCode() != 0) {
        const QString reason = QString::fromUtf8(start.readAllStandardError()).trimmed();
        QSKIP(qPrintable(QStringLiteral("no sound server can start here: ") +
                         (reason.isEmpty() ? start.errorString() : reason)));
    }
    m_pulseStarted = true;
    const QString line = QString::fromUtf8(start.readAllStandardOutput()).trimmed();
    QVERIFY2(line.startsWith(QStringLiteral("PULSE_SERVER=")), qPrintable(line));
    qputenv("PULSE_SERVER", line.mid(13).toUtf8());
}

void RealAudioLyricsTest::cleanupTestCase()
{
    if (m_pulseStarted)
        QProcess::execute(QStringLiteral("bash"), {script(), QStringLiteral("stop"), m_pulseDir.path()});
}

void RealAudioLyricsTest::litRowFollowsThePlayPositionAndAClickSeeks()
{
    const QString content = QStringLiteral(VELMORA_BINARY_DIR "/data/sample-content");
    const QString song = content + QStringLiteral("/music/51003.mp3");
    if (!QFile::exists(song))
        QSKIP("the sample audio was not made (target sample-audio)");
    TestEnvironment env;
    env.loadPrefs();
    ServiceTestState state;
    LocalServiceLauncher::Options options;
    options.contentDir = content;
    options.catalogueSqlDir = QStringLiteral(VELMORA_SOURCE_DIR "/assets/sql");
    LocalServiceLauncher service(options);
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    PrefKeys::TestApiHost.set(service.apiUrl());

    QtAudioPlayerFactory factory;
    PlayerRig rig(PlayerRig::Start::yes, &factory);
    PlayController* player = rig.controller();
    player->setLookups(PlayerRig::offlineLookups());
    player->setMonotonicClock({});
    LyricsViewController lyrics;
    LyricsView view(&lyrics, player);
    view.resize(320, 400);
    view.show();

    Music music;
    music.musicId = 51003;
    music.imageId = 1003;
    music.localFile = song;
    music.scoreEntry = SongPtr::create();
    music.scoreEntry->id = 1003;
    QCoro::waitFor(player->playSong(makeMusicItem(music), PlaySource::song));
    // The sample's lines stand at 4.00, 10.37, 16.74, 22.11 and 28.48 s.
    QVERIFY(waitUntil([&]() { return view.rowCount() == 5; }, 5000));
    QVERIFY(waitUntil([&]() { return player->lastPosition() > 500ms; }, 5000));
    QVERIFY(player->lastPosition() < 4000ms);
    QCOMPARE(view.highlightedRow(), -1);
    QVERIFY(waitUntil([&]() { return view.highlightedRow() == 0; }, 6000));
    QVERIFY(player->lastPosition() >= 4000ms && player->lastPosition() < 10370ms);
    QVERIFY(waitUntil([&]() { return view.highlightedRow() == 1; }, 9000));
    QVERIFY(player->lastPosition() >= 10370ms);

    // A click on the fourth line jumps there while the song plays.
    view.verticalScrollBar()->setValue(0);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(160, 3 * LyricsView::kRowHeight + 20));
    QVERIFY(waitUntil([&]() { return view.highlightedRow() == 3; }, 5000));
    QVERIFY(player->lastPosition() >= 22110ms && player->lastPosition() < 28480ms);
    QCoro::waitFor(player->player()->stopPlayer());
}

QTEST_MAIN(RealAudioLyricsTest)
#include "tst_real_audio_lyrics.moc"
