#include "app/core/app_environment.h"
#include "app/core/event_bus.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/core/toast_util.h"
#include "app/library/song_book_store.h"
#include "app/songs/login_guard.h"
#include "app/songs/model/play_event.h"
#include "app/songs/model/value_event.h"
#include "app/songs/play_controller.h"
#include "app/songs/song_player.h"
#include "tests/support/fake_login_guard.h"
#include "tests/support/player_rig.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/test_environment.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QTcpServer>
#include <QTest>

using namespace std::chrono_literals;

namespace {
void writeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("ID3 not really audio");
}
} // namespace

class PlayControllerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void playOrder_data();
    void playOrder();
    void endOfSongByPlayType_data();
    void endOfSongByPlayType();
    void timeText_data();
    void timeText();
    void completionGuardCountsOneEndPerStart();
    void missingFile_data();
    void missingFile();
    void missingFileOnlineDownloadsThenPlays();
    void downloadedSongOfTheWrongSize_data();
    void downloadedSongOfTheWrongSize();
    void unplayableStoredSongIsFetchedAgainOnce();
    void failedDownloadOfAnAbandonedItemLeavesTheBar();
    void sixthDownloadFindsTheQueueFull();
    void localFilePlaysBeforeTheDetailsAnswer();
    void laterPlaySongWins();
    void positionUpdatesTextsProgressAndEvent();
    void relativeSeekIsClamped_data();
    void relativeSeekIsClamped();
    void repeatOneReplaysAfterTheEndClearedThePath();
    void playerErrorShowsTheFailureToast();
    void missingScoreEntryIsLogged();
    void pausedSongStopsWhenTheWindowHides();
    void mySongList_data();
    void mySongList();

private:
    MusicPtr item(qint64 id, bool storedFile, bool derivedFile);
    // Songs download from the test's server listening on the port; false when it does not listen.
    bool downloadSongsFrom(quint16 port);
    FakeAudioBackend* backend() { return m_rig->backend(); }
    QString root() const { return dataRootPath(); }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<PlayerRig> m_rig;
    RecordedToasts m_toasts;
    PlayController* m_controller = nullptr;
    QList<PlayEvent> m_events;
    QStringList m_infoAsked;
    bool m_infoHangs = false;
};

void PlayControllerTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_env->loadPrefs();
    ToastUtil::setPresenter(&m_toasts);
    m_toasts.toasts.clear();
    m_events.clear();
    m_infoAsked.clear();
    m_infoHangs = false;
    m_rig = std::make_unique<PlayerRig>();
    m_controller = m_rig->controller();
    PlayController::Lookups lookups;
    lookups.bookNameOf = [](qint64 id) { return id == 7 ? QStringLiteral("赞美诗") : QString(); };
    lookups.scoreEntryOf = [](qint64 imageId) -> QCoro::Task<SongPtr> {
        if (imageId <= 0)
            co_return SongPtr();
        auto song = SongPtr::create();
        song->id = imageId;
        song->no = imageId;
        co_return song;
    };
    lookups.musicInfo = [this](qint64 id, QString login) -> QCoro::Task<RequestResult<Music>> {
        m_infoAsked << QStringLiteral("%1/%2").arg(id).arg(login);
        if (m_infoHangs)
            co_await QCoro::sleepFor(60s);
        Music info;
        info.musicId = id;
        info.singer = QStringLiteral("歌手%1").arg(id);
        info.isZan = true;
        co_return RequestResult<Music>::ok(info);
    };
    m_controller->setLookups(lookups);
    EventBus::instance().subscribe<PlayEvent>(m_controller, [this](const PlayEvent& e) { m_events << e; });
    // The tests above 1 s of the controller's creation.
    qint64 now = 10000;
    m_controller->setMonotonicClock([now]() mutable { return now += 2000; });
}

void PlayControllerTest::cleanup()
{
    m_rig.reset();
    m_controller = nullptr;
    ToastUtil::setPresenter(nullptr);
    m_env.reset();
}

MusicPtr PlayControllerTest::item(qint64 id, bool storedFile, bool derivedFile)
{
    Music music;
    music.musicId = id;
    music.imageId = id;
    music.bookId = 7;
    music.name = QStringLiteral("歌%1").arg(id);
    if (storedFile) {
        const QString path = joinPath(root(), QStringLiteral("歌曲"), QStringLiteral("%1.mp3").arg(id));
        writeFile(path);
        music.localFile = path;
    }
    if (derivedFile)
        writeFile(SongBookStore::songAudioPathFor(id, root()));
    return makeMusicItem(music);
}

bool PlayControllerTest::downloadSongsFrom(quint16 port)
{
    PlayController::Lookups lookups;
    lookups.songDownloadUrl = [port](qint64 id) {
        return QStringLiteral("http://127.0.0.1:%1/download/music?id=%2&timestamp=1&code=abcd")
            .arg(port)
            .arg(id);
    };
    m_controller->setLookups(lookups);
    return port != 0;
}

void PlayControllerTest::playOrder_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("online");
    QTest::addColumn<int>("current");         // -1: the current item is not in the list
    QTest::addColumn<QList<int>>("expected"); // indexes any of which may come next
    // Items 1 and 3 have a stored file; 0 and 2 only a downloaded one, which offline play ignores.
    QTest::newRow("next online from first") << "next" << true << 0 << QList<int>{1};
    QTest::newRow("next online from last wraps") << "next" << true << 3 << QList<int>{0};
    QTest::newRow("next online absent starts at index 1") << "next" << true << -1 << QList<int>{1};
    QTest::newRow("next offline from first") << "next" << false << 0 << QList<int>{1};
    QTest::newRow("next offline from last wraps to a stored file") << "next" << false << 3 << QList<int>{1};
    QTest::newRow("next offline absent") << "next" << false << -1 << QList<int>{1};
    QTest::newRow("previous online from first wraps") << "previous" << true << 0 << QList<int>{3};
    QTest::newRow("previous online from last") << "previous" << true << 3 << QList<int>{2};
    QTest::newRow("previous online absent") << "previous" << true << -1 << QList<int>{3};
    QTest::newRow("previous offline from first wraps") << "previous" << false << 0 << QList<int>{3};
    QTest::newRow("previous offline from last") << "previous" << false << 3 << QList<int>{1};
    QTest::newRow("previous offline absent") << "previous" << false << -1 << QList<int>{3};
    QTest::newRow("random online") << "random" << true << 0 << QList<int>{0, 1, 2, 3};
    QTest::newRow("random online from last") << "random" << true << 3 << QList<int>{0, 1, 2, 3};
    QTest::newRow("random online absent") << "random" << true << -1 << QList<int>{0, 1, 2, 3};
    QTest::newRow("random offline") << "random" << false << 0 << QList<int>{1, 3};
    QTest::newRow("random offline from last") << "random" << false << 3 << QList<int>{1, 3};
    QTest::newRow("random offline absent") << "random" << false << -1 << QList<int>{1, 3};
}

void PlayControllerTest::playOrder()
{
    QFETCH(QString, operation);
    QFETCH(bool, online);
    QFETCH(int, current);
    QFETCH(QList<int>, expected);
    QList<MusicPtr> list{item(1, false, true), item(2, true, false), item(3, false, true),
                         item(4, true, false)};
    const MusicPtr outsider = item(9, true, false);
    m_controller->playList()->replace(list);
    QCoro::waitFor(m_controller->playSong(current < 0 ? outsider : list.at(current), PlaySource::song));
    AppEnvironment::currentConnectivity = {online ? ConnectivityKind::wifi : ConnectivityKind::none};
    bool moved = false;
    if (operation == QLatin1String("next"))
        moved = QCoro::waitFor(m_controller->playNext());
    else if (operation == QLatin1String("previous"))
        moved = QCoro::waitFor(m_controller->playPrevious());
    else
        moved = QCoro::waitFor(m_controller->playRandom());
    QVERIFY(moved);
    const int now = int(list.indexOf(m_controller->currentMusic()));
    QVERIFY2(expected.contains(now), qPrintable(QString::number(now)));
    QVERIFY(m_controller->isPlayerPlaying());
    QCOMPARE(m_controller->playSource(), PlaySource::song);
}

void PlayControllerTest::endOfSongByPlayType_data()
{
    QTest::addColumn<int>("playType");
    QTest::addColumn<PlaySource>("source");
    QTest::addColumn<QString>("outcome"); // next, same, either, none
    const QList<std::pair<int, QString>> types{{0, "next"}, {1, "same"}, {2, "either"}, {5, "none"}};
    const QList<PlaySource> sources{PlaySource::main,  PlaySource::favoriteImage, PlaySource::song,
                                    PlaySource::cloud, PlaySource::lrcEdit,       PlaySource::audioUpload,
                                    PlaySource::share};
    for (const auto& [type, outcome] : types) {
        for (PlaySource source : sources) {
            const bool continues = source == PlaySource::main || source == PlaySource::favoriteImage ||
                                   source == PlaySource::song || source == PlaySource::cloud;
            QTest::addRow("PlayType %d, %s", type, qPrintable(enumMemberName(source)))
                << type << source << (continues ? outcome : QStringLiteral("none"));
        }
    }
}

void PlayControllerTest::endOfSongByPlayType()
{
    QFETCH(int, playType);
    QFETCH(PlaySource, source);
    QFETCH(QString, outcome);
    PrefKeys::PlayType.set(playType);
    QList<MusicPtr> list{item(1, true, false), item(2, true, false)};
    m_controller->playList()->replace(list);
    QCoro::waitFor(m_controller->playSong(list.at(0), source));
    const int playsBefore = int(backend()->calls.filter(QStringLiteral("play ")).size());
    backend()->finishFile();
    QVERIFY(waitUntil([&]() {
        return outcome == QLatin1String("none") ? m_controller->playPauseIcon() == PlayController::kIconPlay
                                                : m_controller->isPlayerPlaying();
    }));
    const int plays = int(backend()->calls.filter(QStringLiteral("play ")).size()) - playsBefore;
    const int now = int(list.indexOf(m_controller->currentMusic()));
    if (outcome == QLatin1String("none")) {
        QCOMPARE(plays, 0);
        QVERIFY(!m_controller->isPlayerPlaying());
        QCOMPARE(m_controller->playPauseIcon(), PlayController::kIconPlay);
    } else {
        QCOMPARE(plays, 1);
        if (outcome == QLatin1String("next"))
            QCOMPARE(now, 1);
        else if (outcome == QLatin1String("same"))
            QCOMPARE(now, 0);
        else
            QVERIFY(now == 0 || now == 1);
    }
}

void PlayControllerTest::timeText_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "00:00";
    QTest::newRow("five seconds") << qint64(5) << "00:05";
    QTest::newRow("twelve minutes") << qint64(754) << "12:34";
    QTest::newRow("over a hundred minutes") << qint64(6005) << "100:05";
}

void PlayControllerTest::timeText()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(PlayController::formatTime(std::chrono::seconds(seconds) + 999ms), text);
}

void PlayControllerTest::completionGuardCountsOneEndPerStart()
{
    qint64 now = 0;
    m_controller->setMonotonicClock([&now]() { return now; });
    PrefKeys::PlayType.set(0);
    QList<MusicPtr> list{item(1, true, false), item(2, true, false), item(3, true, false)};
    m_controller->playList()->replace(list);
    QCoro::waitFor(m_controller->playSong(list.at(0), PlaySource::main));
    now = 800; // within a second of the controller's start: not an end
    backend()->finishFile();
    QCOMPARE(m_controller->currentMusic(), list.at(0));
    QCoro::waitFor(m_controller->playSong(list.at(0), PlaySource::main));
    now = 5000;
    backend()->finishFile(); // two reports of one end
    QVERIFY(waitUntil([&]() { return m_controller->isPlayerPlaying(); }));
    QCOMPARE(m_controller->currentMusic(), list.at(1));
    // The next end comes from a new start, even at the same clock reading plus a second.
    now = 6001;
    backend()->finishFile();
    QVERIFY(waitUntil([&]() { return m_controller->isPlayerPlaying(); }));
    QCOMPARE(m_controller->currentMusic(), list.at(2));
}

void PlayControllerTest::missingFile_data()
{
    QTest::addColumn<qint64>("musicId");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("toast");
    QTest::newRow("offline with an online id") << qint64(5) << false << "未联网";
    QTest::newRow("no online id") << qint64(0) << true << "文件不存在";
    QTest::newRow("no online id offline") << qint64(0) << false << "文件不存在";
}

void PlayControllerTest::missingFile()
{
    QFETCH(qint64, musicId);
    QFETCH(bool, online);
    QFETCH(QString, toast);
    AppEnvironment::currentConnectivity = {online ? ConnectivityKind::wifi : ConnectivityKind::none};
    auto music = item(musicId, false, false);
    music->imageId = 3;
    QCoro::waitFor(m_controller->playSong(music, PlaySource::main));
    QCOMPARE(m_toasts.texts(), QStringList({toast}));
    QVERIFY(backend() == nullptr || backend()->calls.isEmpty());
    QCOMPARE(m_controller->currentMusic(), music);
    QVERIFY(m_controller->downloadIds().isEmpty());
}

void PlayControllerTest::missingFileOnlineDownloadsThenPlays()
{
    QHttpServer server;
    QStringList asked;
    server.route("/download/music", [&asked](const QHttpServerRequest& request) {
        asked << request.url().query();
        return QHttpServerResponse("audio/mpeg", QByteArray(2048, 'x'));
    });
    QVERIFY(downloadSongsFrom(server.listen(QHostAddress::LocalHost, 0)));
    auto music = item(1234, false, false);
    m_controller->playList()->replace({music});
    QCoro::waitFor(m_controller->playSong(music, PlaySource::main));
    QCOMPARE(m_controller->downloadIds(), QList<qint64>({1234}));
    QCOMPARE(m_controller->stateIcon(), PlayController::kIconDownloading);
    // A second request for the same item joins the running download.
    QCoro::waitFor(m_controller->playSong(music, PlaySource::main));
    QVERIFY(waitUntil([&]() { return m_controller->isPlayerPlaying(); }));
    const QString target = SongBookStore::songAudioPathFor(1234, root());
    QCOMPARE(backend()->calls, QStringList({"play " + target}));
    QCOMPARE(music->localFile.value_or(QString()), target);
    QCOMPARE(asked.size(), 1);
    QVERIFY(asked.constFirst().startsWith(QStringLiteral("id=1234&")));
    QVERIFY(m_controller->downloadIds().isEmpty());
    QVERIFY(waitUntil(
        [&]() { return !m_events.isEmpty() && m_events.constLast().kind == PlayEventKind::playing; }));
    QCOMPARE(m_events.constFirst().kind, PlayEventKind::downloading);
    QVERIFY(m_toasts.texts().isEmpty());
}

void PlayControllerTest::downloadedSongOfTheWrongSize_data()
{
    QTest::addColumn<bool>("stored"); // a 20-byte file from an earlier download is there
    QTest::addColumn<qint64>("catalogueSize");
    QTest::addColumn<QByteArray>("replyType");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("plays");
    QTest::newRow("stored file of another size is fetched again")
        << true << qint64(2048) << QByteArray("audio/mpeg") << true << true;
    QTest::newRow("stored file of the catalogue's size plays")
        << true << qint64(20) << QByteArray("audio/mpeg") << false << true;
    QTest::newRow("unknown catalogue size plays what is there")
        << true << qint64(0) << QByteArray("audio/mpeg") << false << true;
    QTest::newRow("a JSON reply is not kept as the song")
        << false << qint64(2048) << QByteArray("application/json") << true << false;
    QTest::newRow("a reply of another size is not kept as the song")
        << false << qint64(4096) << QByteArray("audio/mpeg") << true << false;
}

void PlayControllerTest::downloadedSongOfTheWrongSize()
{
    QFETCH(bool, stored);
    QFETCH(qint64, catalogueSize);
    QFETCH(QByteArray, replyType);
    QFETCH(bool, asks);
    QFETCH(bool, plays);
    QHttpServer server;
    int asked = 0;
    server.route("/download/music", [&asked, replyType](const QHttpServerRequest&) {
        ++asked;
        return QHttpServerResponse(replyType, QByteArray(2048, 'x'));
    });
    QVERIFY(downloadSongsFrom(server.listen(QHostAddress::LocalHost, 0)));
    auto music = item(1234, false, stored);
    music->size = catalogueSize;
    const QString target = SongBookStore::songAudioPathFor(1234, root());
    m_controller->playList()->replace({music});
    QCoro::waitFor(m_controller->playSong(music, PlaySource::main));
    QVERIFY(waitUntil([&]() { return m_controller->downloadIds().isEmpty(); }));
    if (plays) {
        QVERIFY(waitUntil([&]() { return m_controller->isPlayerPlaying(); }));
        QCOMPARE(backend()->calls, QStringList({"play " + target}));
        QCOMPARE(QFileInfo(target).size(), asks ? 2048 : 20);
    } else {
        QVERIFY(waitUntil([&]() { return m_toasts.texts().contains(QStringLiteral("下载失败")); }));
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
    QCOMPARE(asked, asks ? 1 : 0);
}

void PlayControllerTest::unplayableStoredSongIsFetchedAgainOnce()
{
    QHttpServer server;
    int asked = 0;
    server.route("/download/music", [&asked](const QHttpServerRequest&) {
        ++asked;
        return QHttpServerResponse("audio/mpeg", QByteArray(2048, 'x'));
    });
    QVERIFY(downloadSongsFrom(server.listen(QHostAddress::LocalHost, 0)));
    // An older run kept a 34-byte error text at the song's final name; the record has no size.
    const QString target = SongBookStore::songAudioPathFor(1234, root());
    QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
    QFile stale(target);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray(R"({"code":404,"msg":"not found!!!!"})"));
    stale.close();
    QCOMPARE(QFileInfo(target).size(), 34);
    auto music = item(1234, false, false);
    m_controller->playList()->replace({music});
    QCoro::waitFor(m_controller->playSong(music, PlaySource::main));
    QVERIFY(waitUntil([&]() { return m_controller->isPlayerPlaying(); }));
    QCOMPARE(asked, 0);
    backend()->failWith(QStringLiteral("no decoder"));
    QVERIFY(waitUntil([&]() { return asked == 1 && m_controller->isPlayerPlaying(); }));
    QCOMPARE(QFileInfo(target).size(), 2048);
    QCOMPARE(backend()->calls, QStringList({"play " + target, "play " + target}));
    QVERIFY(m_toasts.texts().isEmpty());
    // The fetched file fails as well: told now, not fetched again and again.
    backend()->failWith(QStringLiteral("no decoder"));
    QCOMPARE(m_toasts.texts(), QStringList({"播放失败，可能格式不支持"}));
    QTest::qWait(100);
    QCOMPARE(asked, 1);
}

void PlayControllerTest::failedDownloadOfAnAbandonedItemLeavesTheBar()
{
    QHttpServer server;
    server.route("/download/music",
                 []() { return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound); });
    QVERIFY(downloadSongsFrom(server.listen(QHostAddress::LocalHost, 0)));
    auto missing = item(77, false, false);
    auto local = item(78, true, false);
    QCoro::waitFor(m_controller->playSong(missing, PlaySource::main));
    QCoro::waitFor(m_controller->playSong(local, PlaySource::main));
    m_controller->pausePlayback(); // the awaited id is given up
    QVERIFY(waitUntil([&]() { return m_controller->downloadIds().isEmpty(); }));
    QCOMPARE(m_toasts.texts(), QStringList({"下载失败"}));
    QCOMPARE(m_controller->stateIcon(), PlayController::kIconDownloading);
    QCoreApplication::processEvents();
    for (const auto& event : m_events)
        QVERIFY(event.kind != PlayEventKind::failed);
    QVERIFY(m_env->logLines.filter(QStringLiteral("PlayView download music failed")).size() == 1);
}

void PlayControllerTest::sixthDownloadFindsTheQueueFull()
{
    // A host that takes the connection and never answers keeps every download running.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    PlayController::Lookups lookups;
    lookups.songDownloadUrl = [port = silent.serverPort()](qint64 id) {
        return QStringLiteral("http://127.0.0.1:%1/download/music?id=%2").arg(port).arg(id);
    };
    m_controller->setLookups(lookups);
    for (qint64 id = 1; id <= 5; ++id)
        m_controller->downloadSongFromPlayer(item(100 + id, false, false));
    QCOMPARE(m_controller->downloadIds().size(), 5);
    QVERIFY(m_toasts.texts().isEmpty());
    m_controller->downloadSongFromPlayer(item(106, false, false));
    QCOMPARE(m_toasts.texts(), QStringList({"下载队列已满"}));
    QCOMPARE(m_controller->downloadIds().size(), 5);
    QCOMPARE(m_controller->awaitedDownloadId(), qint64(105));
    // A queued id asked again becomes the awaited one without a new download.
    m_controller->downloadSongFromPlayer(item(102, false, false));
    QCOMPARE(m_controller->awaitedDownloadId(), qint64(102));
    QCOMPARE(m_controller->downloadIds().size(), 5);
    // Offline nothing is queued.
    AppEnvironment::currentConnectivity = {ConnectivityKind::none};
    m_controller->downloadSongFromPlayer(item(107, false, false));
    QCOMPARE(m_toasts.texts().constLast(), QStringLiteral("未联网，无法下载。"));
}

void PlayControllerTest::localFilePlaysBeforeTheDetailsAnswer()
{
    m_infoHangs = true;
    auto music = item(21, true, false);
    QCoro::waitFor(m_controller->playSong(music, PlaySource::main));
    QVERIFY(m_controller->isPlayerPlaying());
    QCOMPARE(m_infoAsked, QStringList({"21/"}));
    QCOMPARE(m_controller->details()->singer(), QString());
    QCOMPARE(m_controller->details()->title(), QStringLiteral("歌21"));
    QCOMPARE(m_controller->details()->bookName(), QStringLiteral("赞美诗"));
    // With an answering service the details fill in and are cached for the next time.
    m_infoHangs = false;
    auto other = item(22, true, false);
    QCoro::waitFor(m_controller->playSong(other, PlaySource::main));
    QVERIFY(waitUntil([&]() { return m_controller->details()->singer() == QStringLiteral("歌手22"); }));
    QVERIFY(m_controller->details()->isZan());
    // A cached item shows its details at once, while the service is silent.
    m_infoHangs = true;
    QCoro::waitFor(m_controller->playSong(music, PlaySource::main));
    QCOMPARE(m_controller->details()->singer(), QString());
    QCoro::waitFor(m_controller->playSong(other, PlaySource::main));
    QCOMPARE(m_controller->details()->singer(), QStringLiteral("歌手22"));
    QVERIFY(m_controller->details()->isZan());
}

void PlayControllerTest::laterPlaySongWins()
{
    auto first = item(31, true, false);
    auto second = item(32, true, false);
    first->scoreEntry.reset();
    second->scoreEntry.reset();
    PlayController::Lookups lookups;
    lookups.scoreEntryOf = [](qint64 imageId) -> QCoro::Task<SongPtr> {
        // The first look-up is slower than the second.
        co_await QCoro::sleepFor(imageId == 31 ? 200ms : 10ms);
        auto song = SongPtr::create();
        song->id = imageId;
        co_return song;
    };
    m_controller->setLookups(lookups);
    auto a = m_controller->playSong(first, PlaySource::main);
    auto b = m_controller->playSong(second, PlaySource::main);
    QCoro::waitFor(std::move(b));
    QCoro::waitFor(std::move(a));
    QCOMPARE(m_controller->currentMusic(), second);
    QCOMPARE(backend()->calls, QStringList({"play " + *second->localFile}));
}

void PlayControllerTest::positionUpdatesTextsProgressAndEvent()
{
    QList<qint64> positions;
    EventBus::instance().subscribe<ValueEvent>(m_controller, [&](const ValueEvent& e) {
        if (e.name == ValueEventName::audioPlayPosition)
            positions << e.micros();
    });
    m_controller->handlePlayerPosition(200s, 50s);
    QCOMPARE(m_controller->positionText(), QStringLiteral("00:50"));
    QCOMPARE(m_controller->durationText(), QStringLiteral("03:20"));
    QCOMPARE(m_controller->progress(), 0.25);
    m_controller->handlePlayerPosition(200s, 200s);
    QCOMPARE(m_controller->progress(), 0.0);
    QVERIFY(waitUntil([&]() { return positions.size() == 2; }));
    QCOMPARE(positions.constFirst(), qint64(50000000));
}

void PlayControllerTest::relativeSeekIsClamped_data()
{
    QTest::addColumn<int>("positionSeconds");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QString>("seek");
    QTest::newRow("back past the start stays at 0") << 4 << -10 << "seek 0";
    QTest::newRow("forward five") << 20 << 5 << "seek 25000";
    QTest::newRow("forward past the end stays at the end") << 28 << 10 << "seek 30000";
}

void PlayControllerTest::relativeSeekIsClamped()
{
    QFETCH(int, positionSeconds);
    QFETCH(int, delta);
    QFETCH(QString, seek);
    QCoro::waitFor(m_controller->playSong(item(41, true, false), PlaySource::main));
    m_controller->handlePlayerPosition(30s, std::chrono::seconds(positionSeconds));
    m_controller->seekRelative(delta);
    QCOMPARE(backend()->calls.constLast(), seek);
    // Paused, nothing moves.
    m_controller->pausePlayback();
    m_controller->seekRelative(delta);
    QCOMPARE(backend()->calls.constLast(), QStringLiteral("pause"));
}

void PlayControllerTest::repeatOneReplaysAfterTheEndClearedThePath()
{
    PrefKeys::PlayType.set(1);
    auto music = item(51, true, false);
    m_controller->playList()->replace({music});
    QCoro::waitFor(m_controller->playSong(music, PlaySource::main));
    backend()->finishFile();
    QVERIFY(waitUntil([&]() { return m_controller->isPlayerPlaying(); }));
    QCOMPARE(backend()->calls.filter(QStringLiteral("play ")).size(), 2);
    QCOMPARE(SongPlayer::currentSourcePath(), *music->localFile);
}

void PlayControllerTest::playerErrorShowsTheFailureToast()
{
    QCoro::waitFor(m_controller->playSong(item(61, true, false), PlaySource::main));
    backend()->failWith(QStringLiteral("no decoder"));
    QCOMPARE(m_toasts.texts(), QStringList({"播放失败，可能格式不支持"}));
    QCOMPARE(m_controller->playPauseIcon(), PlayController::kIconPlay);
    QVERIFY(waitUntil(
        [&]() { return !m_events.isEmpty() && m_events.constLast().kind == PlayEventKind::stopped; }));
}

void PlayControllerTest::missingScoreEntryIsLogged()
{
    auto music = item(71, true, false);
    music->imageId = 0;
    QCoro::waitFor(m_controller->playSong(music, PlaySource::main));
    QVERIFY(backend() == nullptr || backend()->calls.isEmpty());
    QCOMPARE(m_controller->currentMusic(), music);
    QCOMPARE(m_env->logLines.filter(QStringLiteral("no score entry")).size(), 1);
}

void PlayControllerTest::pausedSongStopsWhenTheWindowHides()
{
    auto music = item(81, true, false);
    QCoro::waitFor(m_controller->playSong(music, PlaySource::main));
    m_controller->onMainWindowHidden();
    QVERIFY(m_controller->isPlayerPlaying());
    m_controller->pausePlayback();
    m_controller->onMainWindowHidden();
    QCOMPARE(backend()->calls.constLast(), QStringLiteral("stop"));
    QCoro::waitFor(m_controller->playSong(music, PlaySource::main));
    QCOMPARE(backend()->calls.constLast(), "play " + *music->localFile);
}

void PlayControllerTest::mySongList_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("listsError");
    QTest::addColumn<QString>("songsError");
    QTest::addColumn<qint64>("chosenList");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QList<qint64>>("played"); // the new play list by musicId
    QTest::newRow("offline") << false << true << ""
                             << "" << qint64(1) << "未联网" << QList<qint64>();
    QTest::newRow("not logged in") << true << false << ""
                                   << "" << qint64(1) << "" << QList<qint64>();
    QTest::newRow("lists fail") << true << true << "坏了"
                                << "" << qint64(1) << "获取歌单失败：坏了" << QList<qint64>();
    QTest::newRow("songs fail") << true << true << ""
                                << "超时" << qint64(1) << "获取失败：超时" << QList<qint64>();
    QTest::newRow("empty list") << true << true << ""
                                << "" << qint64(3) << "此歌单内没有歌曲，无法播放！" << QList<qint64>();
    QTest::newRow("songs of the chosen list") << true << true << ""
                                              << "" << qint64(2) << "" << QList<qint64>({102, 104});
}

void PlayControllerTest::mySongList()
{
    QFETCH(bool, online);
    QFETCH(bool, loggedIn);
    QFETCH(QString, listsError);
    QFETCH(QString, songsError);
    QFETCH(qint64, chosenList);
    QFETCH(QString, toast);
    QFETCH(QList<qint64>, played);
    AppEnvironment::currentConnectivity = {online ? ConnectivityKind::wifi : ConnectivityKind::none};
    Registry::Serving<LoginGuard> login(std::make_shared<FakeLoginGuard>([loggedIn]() { return loggedIn; }));
    PrefKeys::LoginName.set(QStringLiteral("tester"));
    PlayController::Lookups lookups;
    lookups.personalSongLists = [listsError](QString login) -> QCoro::Task<RequestResult<QList<SongList>>> {
        if (!listsError.isEmpty() || login != QLatin1String("tester"))
            co_return RequestResult<QList<SongList>>::failure(listsError);
        QList<SongList> lists;
        for (qint64 id : {1, 2, 3}) {
            SongList list;
            list.id = id;
            list.name = QStringLiteral("歌单%1").arg(id);
            lists << list;
        }
        co_return RequestResult<QList<SongList>>::ok(lists);
    };
    lookups.personalSongs = [this, songsError](QString) -> QCoro::Task<RequestResult<QList<Music>>> {
        if (!songsError.isEmpty())
            co_return RequestResult<QList<Music>>::failure(songsError);
        QList<Music> songs;
        for (qint64 id : {101, 102, 103, 104}) {
            Music music = *item(id, true, false);
            music.songListId = id % 2 == 0 ? 2 : 1;
            songs << music;
        }
        co_return RequestResult<QList<Music>>::ok(songs);
    };
    m_controller->setLookups(lookups);
    const auto lists = QCoro::waitFor(m_controller->fetchMySongLists());
    const bool reachedLists = online && loggedIn && listsError.isEmpty();
    QCOMPARE(bool(lists), reachedLists);
    if (reachedLists) {
        QCOMPARE(lists->size(), 3);
        const bool closes = QCoro::waitFor(m_controller->playMySongList(lists->at(int(chosenList) - 1)));
        QCOMPARE(closes, !played.isEmpty());
    }
    QCOMPARE(m_toasts.texts(), toast.isEmpty() ? QStringList() : QStringList({toast}));
    QList<qint64> ids;
    for (const auto& music : m_controller->playList()->items())
        ids << music->musicId;
    QCOMPARE(ids, played);
    if (!played.isEmpty()) {
        QVERIFY(waitUntil([&]() { return m_controller->isPlayerPlaying(); }));
        QCOMPARE(m_controller->currentMusic()->musicId, played.constFirst());
        QCOMPARE(m_controller->playSource(), PlaySource::song);
    }
}

QTEST_GUILESS_MAIN(PlayControllerTest)
#include "tst_play_controller.moc"
