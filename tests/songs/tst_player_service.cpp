#include "app/core/event_bus.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/core/time_utils.h"
#include "app/core/toast_util.h"
#include "app/library/song_book_store.h"
#include "app/service/download_urls.h"
#include "app/songs/login_guard.h"
#include "app/songs/model/play_event.h"
#include "app/songs/play_controller.h"
#include "tests/support/fake_login_guard.h"
#include "tests/support/local_service_launcher.h"
#include "tests/support/player_rig.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_environment.h"

#include <QFile>
#include <QTest>

// The player against the local service: "/music/info" and the signed "/download/music" of the
// sample audio.
class PlayerServiceTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void missingSongDownloadsFromTheServiceThenPlays();
    void refusedDownloadShowsTheFailureOnTheBar();
    void likeNeedsALoginAndMarksTheItem();

private:
    MusicPtr item(qint64 musicId, qint64 imageId);

    std::unique_ptr<TestEnvironment> m_env;
    std::optional<ServiceTestState> m_serviceState;
    std::unique_ptr<LocalServiceLauncher> m_service;
    std::unique_ptr<PlayerRig> m_rig;
    PlayController* m_controller = nullptr;
    RecordedToasts m_toasts;
    QList<PlayEvent> m_events;
    bool m_badCode = false;
};

void PlayerServiceTest::init()
{
    const QString content = QStringLiteral(VELMORA_BINARY_DIR "/data/sample-content");
    if (!QFile::exists(content + QStringLiteral("/music/51003.mp3")))
        QSKIP("the sample audio was not made (target sample-audio)");
    m_env = std::make_unique<TestEnvironment>();
    m_env->loadPrefs();
    m_serviceState.emplace();
    LocalServiceLauncher::Options options;
    options.contentDir = content;
    options.catalogueSqlDir = QStringLiteral(VELMORA_SOURCE_DIR "/assets/sql");
    m_service = std::make_unique<LocalServiceLauncher>(options);
    QString error;
    QVERIFY2(m_service->start(&error), qPrintable(error));
    PrefKeys::TestApiHost.set(m_service->apiUrl());
    m_toasts.toasts.clear();
    ToastUtil::setPresenter(&m_toasts);
    m_events.clear();
    m_badCode = false;
    m_rig = std::make_unique<PlayerRig>(PlayerRig::Start::no);
    m_controller = m_rig->controller();
    PlayController::Lookups lookups;
    lookups.bookNameOf = [](qint64) { return QStringLiteral("晨星诗歌"); };
    lookups.scoreEntryOf = [](qint64 imageId) -> QCoro::Task<SongPtr> {
        auto song = SongPtr::create();
        song->id = imageId;
        co_return song;
    };
    // The service's own signature, on the port this test's service listens on.
    lookups.songDownloadUrl = [this](qint64 id) {
        const qint64 stamp = secondsSince2010();
        const QString code = m_badCode ? QStringLiteral("zzzz") : DownloadUrls::downloadCode(stamp, id);
        return m_service->baseUrl() +
               QStringLiteral("/download/music?id=%1&timestamp=%2&code=%3").arg(id).arg(stamp).arg(code);
    };
    m_controller->setLookups(lookups);
    EventBus::instance().subscribe<PlayEvent>(m_controller, [this](const PlayEvent& e) { m_events << e; });
}

void PlayerServiceTest::cleanup()
{
    m_rig.reset();
    m_controller = nullptr;
    ToastUtil::setPresenter(nullptr);
    m_service.reset();
    m_serviceState.reset();
    m_env.reset();
}

MusicPtr PlayerServiceTest::item(qint64 musicId, qint64 imageId)
{
    Music music;
    music.musicId = musicId;
    music.imageId = imageId;
    music.bookId = 1;
    music.name = QStringLiteral("溪水如溪流");
    return makeMusicItem(music);
}

void PlayerServiceTest::missingSongDownloadsFromTheServiceThenPlays()
{
    auto music = item(51003, 1003);
    m_controller->playList()->replace({music});
    QCoro::waitFor(m_controller->playSong(music, PlaySource::main));
    QVERIFY(waitUntil([&]() { return m_controller->isPlayerPlaying(); }, 10000));
    const QString target = SongBookStore::songAudioPathFor(51003, dataRootPath());
    QCOMPARE(m_rig->backend()->calls, QStringList({"play " + target}));
    QFile served(QStringLiteral(VELMORA_BINARY_DIR "/data/sample-content/music/51003.mp3"));
    QFile arrived(target);
    QVERIFY(served.open(QIODevice::ReadOnly) && arrived.open(QIODevice::ReadOnly));
    QCOMPARE(arrived.readAll(), served.readAll());
    QVERIFY(waitUntil([&]() { return !m_controller->details()->singer().isEmpty(); }));
    QCOMPARE(m_controller->details()->singer(), QStringLiteral("示例合唱团"));
    QVERIFY(m_toasts.texts().isEmpty());
    QVERIFY(waitUntil([&]() { return m_events.size() >= 2; }));
    QCOMPARE(m_events.constFirst().kind, PlayEventKind::downloading);
}

void PlayerServiceTest::refusedDownloadShowsTheFailureOnTheBar()
{
    m_badCode = true;
    auto music = item(51006, 1006);
    QCoro::waitFor(m_controller->playSong(music, PlaySource::main));
    QVERIFY(waitUntil([&]() { return m_controller->downloadIds().isEmpty(); }, 10000));
    QCOMPARE(m_toasts.texts(), QStringList({"下载失败"}));
    QCOMPARE(m_controller->stateIcon(), PlayController::kIconDownloadFailed);
    QVERIFY(waitUntil(
        [&]() { return !m_events.isEmpty() && m_events.constLast().kind == PlayEventKind::failed; }));
    QVERIFY(!QFile::exists(SongBookStore::songAudioPathFor(51006, dataRootPath())));
    QVERIFY(!m_controller->isPlayerPlaying());
}

void PlayerServiceTest::likeNeedsALoginAndMarksTheItem()
{
    const QString path = QStringLiteral(VELMORA_BINARY_DIR "/data/sample-content/music/51003.mp3");
    auto music = item(51003, 1003);
    music->localFile = path;
    QCoro::waitFor(m_controller->playSong(music, PlaySource::main));
    bool loggedIn = false;
    auto guard = std::make_shared<FakeLoginGuard>([&loggedIn]() { return loggedIn; });
    Registry::Serving<LoginGuard> login(guard);
    const int& asked = guard->asked;
    QVERIFY(!QCoro::waitFor(m_controller->details()->likeCurrentItem())); // the player sheet closes
    QCOMPARE(asked, 1);
    QVERIFY(!m_controller->details()->isZan());
    loggedIn = true;
    PrefKeys::LoginName.set(QStringLiteral("tester"));
    QVERIFY(QCoro::waitFor(m_controller->details()->likeCurrentItem()));
    QVERIFY(m_controller->details()->isZan());
    QCOMPARE(m_toasts.texts(), QStringList({"已赞"}));
    PrefKeys::LoginName.set(QString());
    QVERIFY(QCoro::waitFor(m_controller->details()->likeCurrentItem()));
    QCOMPARE(m_toasts.texts().constLast(), QStringLiteral("参数错误"));
}

QTEST_GUILESS_MAIN(PlayerServiceTest)
#include "tst_player_service.moc"
