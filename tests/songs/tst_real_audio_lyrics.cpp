// ctest-labels: audio
#include "app/core/event_bus.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/library/model/song.h"
#include "app/library/song_book_store.h"
#include "app/service/lyric_api.h"
#include "app/songs/lrc_editing.h"
#include "app/songs/lyric_info_controller.h"
#include "app/songs/lyrics_view_controller.h"
#include "app/songs/model/value_event.h"
#include "app/songs/play_controller.h"
#include "app/songs/song_player.h"
#include "app/songs/ui/lyrics_view.h"
#include "plugins/audio_player/qt_audio_player_factory.h"
#include "tests/support/local_service_launcher.h"
#include "tests/support/player_rig.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScrollBar>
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
    void stampsWhilePlayingAreUploadedCheckedAndPlayed();

private:
    QString script() const { return QStringLiteral(VELMORA_SOURCE_DIR "/tests/support/pulse-null-sink.sh"); }

    QTemporaryDir m_pulseDir;
    // Stays false when the server did not start, in which case cleanupTestCase() has nothing to
    // stop.
    bool m_pulseStarted = false;
};

void RealAudioLyricsTest::initTestCase()
{
    QProcess start;
    start.start(QStringLiteral("bash"), {script(), QStringLiteral("start"), m_pulseDir.path()});
    // A script that cannot be launched, hangs for 20 seconds, crashes or returns non-zero leads to
    // a skip of the whole class, not a failure, since a machine may have no sound server at all.
    if (!start.waitForFinished(20000) || start.exitStatus() != QProcess::NormalExit ||
        start.exitCode() != 0) {
        const QString reason = QString::fromUtf8(start.readAllStandardError()).trimmed();
        QSKIP(qPrintable(QStringLiteral("no sound server can start here: ") +
                         (reason.isEmpty() ? start.errorString() : reason)));
    }
    m_pulseStarted = true;
    const QString line = QString::fromUtf8(start.readAllStandardOutput()).trimmed();
    QVERIFY2(line.startsWith(QStringLiteral("PULSE_SERVER=")), qPrintable(line));
    // Both tests build their players later in this process, so they pick up this address. The 13
    // characters cut off are "PULSE_SERVER=".
    qputenv("PULSE_SERVER", line.mid(13).toUtf8());
}

void RealAudioLyricsTest::cleanupTestCase()
{
    if (m_pulseStarted)
        QProcess::execute(QStringLiteral("bash"), {script(), QStringLiteral("stop"), m_pulseDir.path()});
}

// Plays the sample once from the start and compares the lit row with the position at each stage,
// then clicks a row further down. The checks run in playing order, so a new one has to fit the
// time left between two stamps.
void RealAudioLyricsTest::litRowFollowsThePlayPositionAndAClickSeeks()
{
    const QString content = QStringLiteral(VELMORA_BINARY_DIR "/data/sample-content");
    const QString song = content + QStringLiteral("/music/51003.mp3");
    if (!QFile::exists(song))
        QSKIP("the sample audio was not made (target sample-audio)");
    // Destruction runs in reverse order of these declarations: the view goes before its
    // controllers, the rig before the factory it points to, and the service and environment after
    // all of them.
    TestEnvironment env;
    env.loadPrefs();
    ServiceTestState state;
    LocalServiceLauncher::Options options;
    options.contentDir = content;
    options.catalogueSqlDir = QStringLiteral(VELMORA_SOURCE_DIR "/assets/sql");
    LocalServiceLauncher service(options);
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    // The URL is known only once the service has started, and it must be set before playSong()
    // makes the lyrics load.
    PrefKeys::TestApiHost.set(service.apiUrl());

    QtAudioPlayerFactory factory(QStringLiteral(VELMORA_BINARY_DIR "/data"));
    PlayerRig rig(PlayerRig::Start::yes, &factory);
    PlayController* player = rig.controller();
    player->setLookups(PlayerRig::offlineLookups());
    player->setMonotonicClock({});
    LyricsViewController lyrics;
    LyricsView view(&lyrics, player);
    view.resize(320, 400);
    view.show();

    Music music;
    // The id matches the sample file 51003.mp3 and selects the lyrics on the service. The audio
    // itself comes from localFile.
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
    // Before the first stamp at 4.00 s no row is lit, which the view reports as -1.
    QCOMPARE(view.highlightedRow(), -1);
    QVERIFY(waitUntil([&]() { return view.highlightedRow() == 0; }, 6000));
    QVERIFY(player->lastPosition() >= 4000ms && player->lastPosition() < 10370ms);
    // Row 1 is due 6.37 s after row 0 (10.37 - 4.00), so 9 seconds leave some slack.
    QVERIFY(waitUntil([&]() { return view.highlightedRow() == 1; }, 9000));
    QVERIFY(player->lastPosition() >= 10370ms);

    // A click on the fourth line jumps there while the song plays.
    view.verticalScrollBar()->setValue(0);
    // With the scroll bar at 0, row 3 begins at 3 * kRowHeight, and 20 pixels more lands inside
    // it. If the view were still scrolled to follow the song, the same point would hit another
    // row.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(160, 3 * LyricsView::kRowHeight + 20));
    // Played through normally, the song needs over 11 s from row 1 at 10.37 s to row 3 at 22.11 s.
    // Reaching it within 5 s therefore proves the seek.
    QVERIFY(waitUntil([&]() { return view.highlightedRow() == 3; }, 5000));
    QVERIFY(player->lastPosition() >= 22110ms && player->lastPosition() < 28480ms);
    QCoro::waitFor(player->player()->stopPlayer());
}

// Takes stamps out of the sample's lyrics, sets new ones against the running sound, uploads and
// checks the result, then plays the song again to see the new stamps at work. Each stage uses the
// text or tags left by the one before.
void RealAudioLyricsTest::stampsWhilePlayingAreUploadedCheckedAndPlayed()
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
    // The same name is stored as LoginName below; the match is what makes the editor report
    // isAuditor(), which the check of the uploaded lyrics relies on.
    options.auditors = {QStringLiteral("checker")};
    LocalServiceLauncher service(options);
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    PrefKeys::TestApiHost.set(service.apiUrl());
    PrefKeys::LoginName.set(QStringLiteral("checker"));

    QtAudioPlayerFactory factory(QStringLiteral(VELMORA_BINARY_DIR "/data"));
    PlayerRig rig(PlayerRig::Start::yes, &factory);
    PlayController* player = rig.controller();
    player->setLookups(PlayerRig::offlineLookups());
    player->setMonotonicClock({});
    // The editor plays the song by its id: from the downloaded file of that id.
    const QString downloaded = SongBookStore::songAudioPathFor(51003, dataRootPath());
    // QFile::copy() neither creates missing folders nor overwrites, so the folder has to be made
    // first.
    QVERIFY(QDir().mkpath(QFileInfo(downloaded).path()));
    QVERIFY(QFile::copy(song, downloaded));
    LyricInfoController editor(player);
    auto calls = LyricInfoController::defaultService();
    // Only the login question is replaced, so no login prompt can hold up the test. The other
    // calls stay the default ones and reach the local service.
    calls.requireLogin = []() { return true; };
    editor.setService(calls);
    editor.start();
    QObject context;
    // Latest play position reported on the event bus, in milliseconds; -1 until the first event
    // arrives.
    qint64 reportedMs = -1;
    EventBus::instance().subscribe<ValueEvent>(
        &context, [&](const ValueEvent& event) { reportedMs = event.micros() / 1000; });

    auto score = SongPtr::create();
    score->id = 1003;
    score->bookId = 1;
    score->name = QStringLiteral("溪水如溪流");
    QCoro::waitFor(editor.loadLyricInfo(51003, score));
    QVERIFY(waitUntil([&]() { return editor.isAuditor(); }, 5000));
    // Lines 1 to 3 lose their stamps; an untimed line and a blank line go in as they are.
    QStringList lines = editor.text().split(QLatin1Char('\n'));
    QVERIFY(lines.size() >= 6);
    lines.insert(5, QStringLiteral("未标时间的一行"));
    lines.insert(6, QString());
    editor.setEditedText(lines.join(QLatin1Char('\n')), 0);
    const auto lineStart = [&](int line) {
        const QStringList current = editor.text().split(QLatin1Char('\n'));
        int offset = 0;
        for (int i = 0; i < line; ++i)
            offset += int(current.at(i).size()) + 1;
        return offset;
    };
    for (int line = 1; line <= 3; ++line) {
        editor.setCursor(lineStart(line));
        editor.removeTimeTag();
    }
    QVERIFY(!editor.text().split(QLatin1Char('\n')).at(2).startsWith(QLatin1Char('[')));

    QCoro::waitFor(editor.togglePlayFromEditor());
    // Waiting for a reported position over 800 ms ensures that the first stamp comes from real
    // playback and not from the initial -1.
    QVERIFY(waitUntil([&]() { return player->isPlayerPlaying() && reportedMs > 800; }, 8000));
    editor.setCursor(lineStart(1));
    QStringList tags;
    for (int line = 1; line <= 3; ++line) {
        // Spaces the stamps about 0.7 s apart so that the three tags differ.
        QTest::qWait(700);
        // The expected tag is built right before stamping, with no event processing in between, so
        // both use the same reported position.
        const QString tag = QLatin1Char('[') + LrcEditing::tagText(reportedMs) + QLatin1Char(']');
        // Stamping moves the cursor to the next line, the one stamped next.
        editor.addTimeTag();
        QVERIFY2(editor.text().split(QLatin1Char('\n')).at(line).startsWith(tag), qPrintable(editor.text()));
        tags << tag;
    }
    const QString sent = editor.text();
    QCoro::waitFor(player->player()->stopPlayer());

    QCoro::waitFor(editor.uploadLrc());
    // The upload must leave the text as it was, including the untimed and the blank line.
    QCOMPARE(editor.text(), sent);
    QCOMPARE(editor.credit(), QStringLiteral("编辑：checker"));
    QCoro::waitFor(editor.markLrcChecked());
    // Fetches the lyrics anew from the service, so this compares what was stored and not the
    // editor's own copy.
    QCOMPARE(QCoro::waitFor(fetchLrcText(51003)).data(), sent);

    // A new play of the song lights the new stamps.
    LyricsViewController lyrics;
    LyricsView view(&lyrics, player);
    view.resize(320, 400);
    view.show();
    Music music;
    music.musicId = 51003;
    music.imageId = 1003;
    music.localFile = song;
    music.scoreEntry = score;
    QCoro::waitFor(player->playSong(makeMusicItem(music), PlaySource::song));
    QVERIFY(waitUntil([&]() { return lyrics.parsed() && !lyrics.shownLines().isEmpty(); }, 5000));
    QCOMPARE(lyrics.shownLines().first().tag, tags.first());
    // Under the old stamps row 1 would light at 10.37 s. The new second stamp lies soon after 2.2
    // s (800 + 2 * 700 ms) if the waits run on time.
    QVERIFY(waitUntil([&]() { return view.highlightedRow() == 1; }, 8000));
    QCOMPARE(lyrics.shownLines().at(1).tag, tags.at(1));
    QCoro::waitFor(player->player()->stopPlayer());
}

QTEST_MAIN(RealAudioLyricsTest)
#include "tst_real_audio_lyrics.moc"
