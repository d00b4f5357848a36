/*
 * Steers a PlayController in two ways: by a sleep timer set from typed text, and by commands sent
 * as text over the Media channel. Each data row gets a fresh environment, player rig and
 * controller. The media cases bring the player into a starting state, send one command and compare
 * the state, the current item and the toasts afterwards. The key cases check only the mapping from
 * Qt key codes to those command texts.
 */
#include "app/core/paths.h"
#include "app/core/toast_util.h"
#include "app/platform/message_channel.h"
#include "app/songs/play_controller.h"
#include "plugins/media_keys/media_key_feed.h"
#include "tests/support/player_rig.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

class SleepTimerAndMediaTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void sleepTimerInput_data();
    void sleepTimerInput();
    void secondSettingReplacesTheFirst();
    void firingQuitsThroughTheInstalledPath();
    void mediaCommand_data();
    void mediaCommand();
    void emptyMessageIsAnsweredEmpty();
    void mediaKeysMapToCommands_data();
    void mediaKeysMapToCommands();

private:
    QString send(const std::optional<QString>& message);
    MusicPtr item(qint64 id);

    // Held by pointer so that init() and cleanup() can rebuild them for each row. m_toasts lives
    // as long as the test object and is emptied instead.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<PlayerRig> m_rig;
    RecordedToasts m_toasts;
    // Borrowed from m_rig, and not to be used once the rig is reset.
    PlayController* m_controller = nullptr;
};

// Qt Test calls this before every test function and again before every data row. The presenter is
// installed anew each time because cleanup() removes it.
void SleepTimerAndMediaTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_env->loadPrefs();
    m_toasts.toasts.clear();
    ToastUtil::setPresenter(&m_toasts);
    m_rig = std::make_unique<PlayerRig>();
    m_controller = m_rig->controller();
    m_controller->setLookups(PlayerRig::offlineLookups());
}

// The rig goes while the environment it was built in still stands. The presenter is withdrawn so
// that later toasts do not reach m_toasts.
void SleepTimerAndMediaTest::cleanup()
{
    m_rig.reset();
    m_controller = nullptr;
    ToastUtil::setPresenter(nullptr);
    m_env.reset();
}

// Creates an empty file and an item that points to it, so id 1 gives 1.mp3 under the data root. It
// holds no sound, but localFile names a file that exists.
MusicPtr SleepTimerAndMediaTest::item(qint64 id)
{
    const QString path = joinPath(dataRootPath(), QStringLiteral("%1.mp3").arg(id));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    Music music;
    music.musicId = id;
    music.imageId = id;
    music.name = QString::number(id);
    music.localFile = path;
    return makeMusicItem(music);
}

// Turns the channel's callback into a return value by waiting until the callback has run. The flag
// is needed because an empty reply is a valid answer.
QString SleepTimerAndMediaTest::send(const std::optional<QString>& message)
{
    QString reply;
    bool answered = false;
    MessageChannel::named(QStringLiteral("Media"))->send(message, [&](const QString& r) {
        reply = r;
        answered = true;
    });
    // QVERIFY leaves its function with a plain return, which does not compile where a QString is
    // due, so it sits in a lambda of its own. After a timeout the failure is recorded and the
    // reply is returned empty.
    [&]() { QVERIFY(waitUntil([&]() { return answered; })); }();
    return reply;
}

void SleepTimerAndMediaTest::sleepTimerInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("minutes"); // 0: refused
    QTest::newRow("letters") << "abc" << qint64(0);
    QTest::newRow("zero") << "0" << qint64(0);
    QTest::newRow("negative") << "-1" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("thirty") << "30" << qint64(30);
    // Blanks around the number are ignored, so this row equals the one above.
    QTest::newRow("thirty with blanks") << " 30 " << qint64(30);
    // 99999999 minutes are 5999999940000 ms, far above the 2147483647 that an int interval can
    // hold. The input is cut to the maximum and not refused.
    QTest::newRow("larger than the timer holds") << "99999999" << SleepTimer::kMaxMinutes;
    // This does not even fit into 64 bits. A failed conversion must therefore be told apart from
    // text that is no number, or it would be refused like "abc".
    QTest::newRow("more digits than a number holds")
        << "123456789012345678901234567890" << SleepTimer::kMaxMinutes;
}

void SleepTimerAndMediaTest::sleepTimerInput()
{
    QFETCH(QString, text);
    QFETCH(qint64, minutes);
    const bool accepted = m_controller->sleepTimer()->setFromText(text);
    QCOMPARE(accepted, minutes > 0);
    QCOMPARE(m_controller->sleepTimer()->isActive(), minutes > 0);
    if (minutes > 0) {
        QCOMPARE(m_controller->sleepTimer()->minutes().value_or(0), minutes);
        // One minute is 60000 ms, so 30 gives 1800000. The cast matches the types, as QCOMPARE
        // needs the same type on both sides.
        QCOMPARE(qint64(m_controller->sleepTimer()->intervalMs()), minutes * 60000);
        QVERIFY(m_toasts.texts().isEmpty());
    } else {
        QVERIFY(!m_controller->sleepTimer()->minutes());
        QCOMPARE(m_toasts.texts(), QStringList({"请输入正确的数字"}));
        // The comparison above has already left the test if there is no toast, so the first
        // element exists here.
        QVERIFY(m_toasts.toasts.constFirst().atTop);
    }
}

// 60 minutes are 3600000 ms, so the later setting wins over 30. Counting the named child timers
// shows that no older timer is left to fire as well.
void SleepTimerAndMediaTest::secondSettingReplacesTheFirst()
{
    QVERIFY(m_controller->sleepTimer()->setFromText(QStringLiteral("30")));
    QVERIFY(m_controller->sleepTimer()->setFromText(QStringLiteral("60")));
    QCOMPARE(m_controller->sleepTimer()->intervalMs(), 3600000);
    QCOMPARE(m_controller->findChildren<QTimer*>(QStringLiteral("sleepTimer")).size(), 1);
    m_controller->sleepTimer()->cancel();
    QVERIFY(!m_controller->sleepTimer()->isActive());
    QVERIFY(!m_controller->sleepTimer()->minutes());
}

void SleepTimerAndMediaTest::firingQuitsThroughTheInstalledPath()
{
    int quits = 0;
    // The handler counts instead of quitting, so the test process keeps running when the timer
    // fires.
    m_controller->sleepTimer()->setQuitHandler([&quits]() { ++quits; });
    QVERIFY(m_controller->sleepTimer()->setFromText(QStringLiteral("1")));
    auto* timer = m_controller->findChild<QTimer*>(QStringLiteral("sleepTimer"));
    QVERIFY(timer);
    // Restarts the controller's own timer with 1 ms in place of a minute. Its connections stay, so
    // the real firing path is run.
    timer->start(1);
    QVERIFY(waitUntil([&]() { return quits == 1; }));
    QVERIFY(!m_controller->sleepTimer()->isActive());
}

void SleepTimerAndMediaTest::mediaCommand_data()
{
    QTest::addColumn<QString>("before"); // nothing, playing, paused
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("state"); // playing, paused, stopped
    QTest::addColumn<int>("current");   // index of the current item afterwards, -1 none
    QTest::addColumn<QString>("toast");
    // Stop only pauses, and item 0 stays current. The state "stopped" is expected only where
    // nothing was played.
    QTest::newRow("stop while playing pauses") << "playing"
                                               << "MediaStop"
                                               << "paused" << 0 << "";
    QTest::newRow("stop while paused keeps it paused") << "paused"
                                                       << "MediaStop"
                                                       << "paused" << 0 << "";
    QTest::newRow("stop with nothing played") << "nothing"
                                              << "MediaStop"
                                              << "stopped" << -1 << "";
    QTest::newRow("pause-resume while playing") << "playing"
                                                << "MediaPauseResume"
                                                << "paused" << 0 << "";
    QTest::newRow("pause-resume while paused") << "paused"
                                               << "MediaPauseResume"
                                               << "playing" << 0 << "";
    QTest::newRow("pause-resume with nothing played") << "nothing"
                                                      << "MediaPauseResume"
                                                      << "stopped" << -1 << "";
    QTest::newRow("forward") << "playing"
                             << "MediaForward"
                             << "playing" << 1 << "";
    // The list has three items, so going back from index 0 wraps round to the last one, index 2.
    QTest::newRow("back") << "playing"
                          << "MediaBack"
                          << "playing" << 2 << "";
    // Command names are matched with their case. An unknown one leaves playback alone and is
    // quoted in the toast.
    QTest::newRow("lower case is unknown") << "playing"
                                           << "mediastop"
                                           << "playing" << 0 << "未知事件 mediastop";
    QTest::newRow("other text") << "playing"
                                << "Eject"
                                << "playing" << 0 << "未知事件 Eject";
}

void SleepTimerAndMediaTest::mediaCommand()
{
    QFETCH(QString, before);
    QFETCH(QString, command);
    QFETCH(QString, state);
    QFETCH(int, current);
    QFETCH(QString, toast);
    const QList<MusicPtr> list{item(1), item(2), item(3)};
    m_controller->playList()->replace(list);
    if (before != QLatin1String("nothing"))
        QCoro::waitFor(m_controller->playSong(list.at(0), PlaySource::main));
    // A paused start is reached through playing, which makes item 0 current first.
    if (before == QLatin1String("paused"))
        m_controller->pausePlayback();
    // Every command in the table gets an empty reply, the unknown ones too; those show only as a
    // toast.
    QCOMPARE(send(command), QString());
    // The change of item may come after the reply, hence the wait. indexOf gives -1 when the
    // current item is not in the list, which is what the rows with nothing played expect.
    QVERIFY(waitUntil([&]() { return int(list.indexOf(m_controller->currentMusic())) == current; }));
    const QString now = m_controller->isPlayerPlaying()  ? QStringLiteral("playing")
                        : m_controller->isPlayerPaused() ? QStringLiteral("paused")
                                                         : QStringLiteral("stopped");
    QCOMPARE(now, state);
    QCOMPARE(m_toasts.texts(), toast.isEmpty() ? QStringList() : QStringList({toast}));
}

// nullopt is a message without content. It is answered with the word "empty", where the commands
// above get an empty text.
void SleepTimerAndMediaTest::emptyMessageIsAnsweredEmpty()
{
    QCOMPARE(send(std::nullopt), QStringLiteral("empty"));
}

void SleepTimerAndMediaTest::mediaKeysMapToCommands_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("command");
    QTest::newRow("stop") << int(Qt::Key_MediaStop) << "MediaStop";
    // Play and toggle share one command, so the play key also pauses a running song.
    QTest::newRow("play") << int(Qt::Key_MediaPlay) << "MediaPauseResume";
    QTest::newRow("toggle") << int(Qt::Key_MediaTogglePlayPause) << "MediaPauseResume";
    QTest::newRow("next") << int(Qt::Key_MediaNext) << "MediaForward";
    QTest::newRow("previous") << int(Qt::Key_MediaPrevious) << "MediaBack";
    // An empty command marks a key that has no media meaning.
    QTest::newRow("a letter") << int(Qt::Key_A) << "";
}

void SleepTimerAndMediaTest::mediaKeysMapToCommands()
{
    QFETCH(int, key);
    QFETCH(QString, command);
    QCOMPARE(MediaKeyFeed::commandForKey(key), command);
}

QTEST_GUILESS_MAIN(SleepTimerAndMediaTest)
#include "tst_sleep_timer_and_media.moc"
