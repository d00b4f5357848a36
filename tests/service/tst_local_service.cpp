/*
 * Runs a local service and checks it from the client's side: signing, catalogue and downloads,
 * saved state, song list ownership, control routes, body limits and SMS code tries. A test starts
 * a LocalServiceLauncher and, for the client's own API calls, points PrefKeys::TestApiHost at its
 * address; QCoro::waitFor then blocks until a coroutine has its result. Requests the client would
 * not build, such as unfinished or deeply nested bodies, go through exchange() as raw bytes. The
 * launcher has to be started before its addresses are used, and the preference has to be set
 * before API calls that should reach it.
 */
#include "app/core/preference_keys.h"
#include "app/service/catalogue_api.h"
#include "app/service/config_cipher.h"
#include "app/service/download_urls.h"
#include "app/service/endpoint_params.h"
#include "app/service/favorite_api.h"
#include "app/service/file_download.h"
#include "app/service/host_list.h"
#include "app/service/image_api.h"
#include "app/service/lyric_api.h"
#include "app/service/music_api.h"
#include "app/service/online_config_keys.h"
#include "app/service/request_service.h"
#include "app/service/song_list_api.h"
#include "tests/support/account_service_codes.h"
#include "tests/support/local_service_launcher.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_environment.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Parent directories are made first because QFile::open creates a file but no directories. QVERIFY
// returns from this helper alone: a failed open marks the test as failed, yet the caller runs on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A catalogue in the schema of the sample library: one book, two scores, one with a song.
void writeCatalogue(const QString& dir)
{
    // The inserts below name no columns, so their values follow this column order; a column added
    // or moved here shifts the values behind it.
    writeFile(
        dir + QStringLiteral("/books_schema.sql"),
        "CREATE TABLE Book (id INTEGER, name TEXT, booktype INTEGER, remark TEXT, ts INTEGER, oid INTEGER,"
        " mt INTEGER, categorys TEXT);"
        "CREATE TABLE Image (id INTEGER, bookid INTEGER, n TEXT, key TEXT, no INTEGER, mt TEXT, a INTEGER,"
        " gid INTEGER, bid INTEGER, numberofstrokes INTEGER, firstletter TEXT, category TEXT, remark TEXT,"
        " ts INTEGER, fs INTEGER, ip TEXT, gp TEXT, bp TEXT, rp TEXT);");
    // Score 1003 carries song 51003 in gid, while 1001 has 0 there. The fs column is 0 in both
    // rows, so a size reported for a score has to come from the file on disk. By ts, 1001
    // (334242737) is later than 1003 (331097291), the reverse of their id order.
    writeFile(
        dir + QStringLiteral("/books_data.sql"),
        "insert into Book values(1,'晨星诗歌',0,NULL,330178747,1,0,'赞美');"
        "insert into Image values(1001,1,'歌声永不息','歌声永不息',1,'',0,0,0,14,'G',NULL,NULL,334242737,0,"
        "NULL,NULL,NULL,NULL);"
        "insert into Image "
        "values(1003,1,'溪水如溪流','溪水如溪流',3,'a',1,51003,0,13,'X','新年',NULL,331097291,0,"
        "NULL,NULL,NULL,NULL);");
    writeFile(
        dir + QStringLiteral("/offline_schema.sql"),
        "CREATE TABLE lrc (id INTEGER PRIMARY KEY, content TEXT); CREATE TABLE words (id INTEGER PRIMARY KEY,"
        " content TEXT);");
    // Words are keyed by score id (1003), timed lyrics by song id (51003). 山岗 stands in the words
    // and in neither title, so a search for it can find 1003 only through its words.
    writeFile(
        dir + QStringLiteral("/offline_data.sql"),
        "insert into words values(1003,'溪水缓缓流过山岗'); insert into lrc values(51003,'[00:01.00]溪水');");
}
// Sends raw bytes and answers what came back before the service closed or went quiet.
QByteArray exchange(const LocalServiceLauncher& service, const QByteArray& head, const QByteArray& body = {})
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(service.port()));
    // A failed connection gives an empty answer, which then fails the callers' startsWith checks.
    if (!socket.waitForConnected(5000))
        return QByteArray();
    // This only queues the bytes. No event loop runs here, so the waitForReadyRead() calls below
    // also do the sending.
    socket.write(head + body);
    QByteArray answer;
    // One 5 s limit covers the whole exchange, cut into waits of 200 ms so that a closed
    // connection is noticed soon. The loop ends early once the blank line after the headers is
    // followed by the opening brace of a JSON body; other answers end by the close or the
    // deadline.
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired() && socket.state() == QAbstractSocket::ConnectedState &&
           !answer.contains("\r\n\r\n{"))
        if (socket.waitForReadyRead(200))
            answer += socket.readAll();
    // Bytes that arrived together with the close are still buffered when the loop sees the socket
    // leave ConnectedState. Without this read, an answer followed at once by a close could be
    // lost.
    answer += socket.readAll();
    return answer;
}

// Folds success and failure into one string, so a test can compare either with QCOMPARE. A new
// RestClient per call means that the count of wrong tries has to be kept by the service, not by
// the client.
QString smsCommit(const QString& phone, const QString& code)
{
    RestClient client;
    const auto result = QCoro::waitFor(
        requestService<QString>(client, HttpMethod::get, QStringLiteral("/sms/commit"), EndpointParams(),
                                EndpointParams().add("phoneNumber", phone).add("code", code)));
    return result.success() ? QStringLiteral("ok") : requestResultErrorText(result);
}
} // namespace

// Qt Test calls init() and cleanup() around each test function and each data row, so the
// environment and state objects are rebuilt while m_dir lasts for the whole run. The launchers are
// local variables of the tests and are gone before cleanup() runs.
class LocalServiceTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void unsignedRequestIsRefused();
    void servesTheSampleCatalogueAndItsFiles();
    void stateOutlivesARestart();
    void songListsBetweenTwoUsers();
    void controlRoutesNeedTheFlag();
    // Qt Test finds this slot by its name, the test's name plus _data, and runs the test once per
    // row. Rename the two together.
    void oversizedOrDeepBodiesAreRefused_data();
    void oversizedOrDeepBodiesAreRefused();
    void fiveWrongSmsCodesSpendTheCode();

private:
    std::unique_ptr<TestEnvironment> m_env;
    // Optional, so that init() can build it after m_env and cleanup() can destroy it between
    // tests.
    std::optional<ServiceTestState> m_serviceState;
    // Shared by the tests and removed with the object. Two tests write the catalogue into the same
    // sql subdirectory; WriteOnly truncates, so the later write replaces the earlier files.
    QTemporaryDir m_dir;
};

void LocalServiceTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_serviceState.emplace();
}

void LocalServiceTest::cleanup()
{
    m_env.reset();
    m_serviceState.reset();
}

void LocalServiceTest::unsignedRequestIsRefused()
{
    LocalServiceLauncher service;
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    QVERIFY(service.baseUrl().startsWith(QStringLiteral("http://127.0.0.1:")));
    // Not a host of the service for this client: it signs nothing, and the service says so.
    RestClient client(service.apiUrl());
    // Has to run before TestApiHost is set below, since that preference makes the client sign its
    // requests to this address.
    const auto envelope = QCoro::waitFor(client.restGet(QStringLiteral("/ping")));
    QCOMPARE(envelope.code, qint64(401));
    QCOMPARE(envelope.msg, QStringLiteral("请求签名无效"));
    // The same route now succeeds with a default client, so the refusal above was about the
    // signature and not about /ping.
    PrefKeys::TestApiHost.set(service.apiUrl());
    QVERIFY(QCoro::waitFor(RestClient().restGet(QStringLiteral("/ping"))).succeeded());
}

void LocalServiceTest::servesTheSampleCatalogueAndItsFiles()
{
    const QString sql = m_dir.filePath(QStringLiteral("sql"));
    const QString content = m_dir.filePath(QStringLiteral("content"));
    writeCatalogue(sql);
    // The two files differ in length, 1234 and 777 bytes, so a size seen later tells which of them
    // it came from.
    writeFile(content + QStringLiteral("/images/1003.jpg"), QByteArray(1234, 'j'));
    writeFile(content + QStringLiteral("/music/51003.mp3"), QByteArray(777, 'm'));
    // Options is filled by position: content directory, state path, SQL directory, then two more
    // left empty here.
    LocalServiceLauncher service(LocalServiceLauncher::Options{content, {}, sql, {}, {}});
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    PrefKeys::TestApiHost.set(service.apiUrl());

    const auto books = QCoro::waitFor(fetchCatalogueBooks(0));
    QVERIFY(books.success());
    QCOMPARE(books.data().size(), 1);
    QCOMPARE(books.data().at(0)->name, QStringLiteral("晨星诗歌"));
    // Asking with the book's own timestamp gives nothing: only strictly later rows are sent, so a
    // client can pass back the newest timestamp it holds without getting that row again.
    QVERIFY(QCoro::waitFor(fetchCatalogueBooks(330178747)).data().isEmpty());

    // 1001 is later than the limit (334242737 against 331097291); 1003 has exactly the limit and
    // is left out.
    const auto images = QCoro::waitFor(fetchCatalogueImages(QString(), 331097291));
    QVERIFY(images.success());
    QCOMPARE(images.data().size(), 1);
    QCOMPARE(images.data().at(0)->id, qint64(1001));
    const auto all = QCoro::waitFor(fetchCatalogueImages(QString(), 0));
    QCOMPARE(all.data().size(), 2);
    // The length of 1003.jpg, not the 0 in the row's fs column.
    QCOMPARE(all.data().at(1)->fileSize, qint64(1234));
    QCOMPARE(all.data().at(1)->category, QStringLiteral("新年"));

    // The song entry joins the score's row with the file: 51003 is its gid, 3 its no, and 777 the
    // length of the mp3.
    const auto music = QCoro::waitFor(fetchMusicOfScore(1003));
    QVERIFY(music.success());
    QCOMPARE(music.data().size(), 1);
    QCOMPARE(music.data().at(0).musicId, qint64(51003));
    QCOMPARE(music.data().at(0).size, qint64(777));
    QCOMPARE(music.data().at(0).no, qint64(3));
    QVERIFY(music.data().at(0).isAddendum);
    QCOMPARE(QCoro::waitFor(fetchDownloadText(1003)).data(), QStringLiteral("溪水缓缓流过山岗"));
    QCOMPARE(QCoro::waitFor(fetchLrcText(51003)).data(), QStringLiteral("[00:01.00]溪水"));
    const auto hits = QCoro::waitFor(searchImagesOnline(QString(), 0, 0, QStringLiteral("山岗")));
    QCOMPARE(hits.data().size(), 1);
    QCOMPARE(hits.data().at(0).id, qint64(1003));

    // Both signed download addresses, from the list's API host.
    PrefKeys::Hosts.set(QString());
    const QString songPath = m_env->documentsDir() + QStringLiteral("/music/51/51003.mp3");
    // The download host is kept encrypted under a prefixed key, and loadDownloadHosts() picks it
    // up from there, so the preference comes first. It holds the base URL, unlike TestApiHost,
    // which takes the API URL.
    setPref(QString::fromLatin1(PrefKeys::OnlineConfigPrefix) + OnlineConfigKeys::DefaultDownloadHosts,
            prefText(encryptConfigValue(service.baseUrl())));
    HostList::loadDownloadHosts();
    QVERIFY(QCoro::waitFor(downloadFile(DownloadUrls::songDownloadUrl(51003, 2), songPath)).success());
    // Success alone does not show what was saved; 777 bytes matches the song written above.
    QCOMPARE(QFileInfo(songPath).size(), 777);
    QVERIFY(QCoro::waitFor(
                downloadFile(DownloadUrls::scoreImageUrl(1003, true), songPath + QStringLiteral(".jpg")))
                .success());
    // Score 1001 is in the catalogue but has no image file in the content directory, so the
    // download has to report failure.
    QVERIFY(
        !QCoro::waitFor(downloadFile(DownloadUrls::scoreImageUrl(1001, true), songPath + QStringLiteral("x")))
             .success());
}

void LocalServiceTest::stateOutlivesARestart()
{
    const QString state = m_dir.filePath(QStringLiteral("state/service.db"));
    {
        // The enclosing block destroys this launcher before the next one gets the same state path.
        // What is read afterwards therefore comes from the stored state and not from the first
        // service's memory.
        LocalServiceLauncher service(LocalServiceLauncher::Options{{}, state, {}, {}, {}});
        QString error;
        QVERIFY2(service.start(&error), qPrintable(error));
        PrefKeys::TestApiHost.set(service.apiUrl());
        nlohmann::ordered_json account;
        account["id"] = 0;
        account["loginName"] = "amy";
        // A space and a plus are easily confused in URL encoding, where a plus can stand for a
        // space. The account is posted as JSON but logs in through GET parameters, and both ways
        // have to yield the same password.
        account["password"] = "pa ss+1";
        RestClient client;
        const auto registered =
            QCoro::waitFor(client.restPost(RequestBody::json(account), QStringLiteral("/account")));
        QVERIFY2(registered.succeeded(), qPrintable(registered.msg));
        QVERIFY(QCoro::waitFor(saveFavoriteCollection(
                                   FavoriteCollection{0, QStringLiteral("晨祷"), {}, QStringLiteral("amy")}))
                    .success());
        FavoriteImage favorite;
        favorite.imageId = 1001;
        favorite.localTimestamp = 10;
        favorite.loginName = QStringLiteral("amy");
        QVERIFY(QCoro::waitFor(saveFavoriteImage(favorite)).success());
        // Deleting keeps the row and flags it: after the restart one favourite still comes back
        // with isDeleted set, so a client that fetches changes can learn of the removal.
        QVERIFY(QCoro::waitFor(deleteFavoriteImage(favorite)).success());
    }
    LocalServiceLauncher again(LocalServiceLauncher::Options{{}, state, {}, {}, {}});
    QString error;
    QVERIFY2(again.start(&error), qPrintable(error));
    PrefKeys::TestApiHost.set(again.apiUrl());
    const auto collections = QCoro::waitFor(fetchFavoriteCollections(QStringLiteral("amy")));
    QCOMPARE(collections.data().size(), 1);
    QCOMPARE(collections.data().at(0).name, QStringLiteral("晨祷"));
    const auto favorites = QCoro::waitFor(fetchFavoriteImages(QStringLiteral("amy"), 0));
    QCOMPARE(favorites.data().size(), 1);
    QVERIFY(favorites.data().at(0).isDeleted);
    // The test fills in only localTimestamp, so this value was set on the way to storage. It then
    // works as a sync mark: passing it back gives nothing, because only later rows are sent.
    QVERIFY(favorites.data().at(0).uploadTimestamp > 0);
    QVERIFY(QCoro::waitFor(fetchFavoriteImages(QStringLiteral("amy"), favorites.data().at(0).uploadTimestamp))
                .data()
                .isEmpty());

    RequestParams login = RequestParams::object();
    login["loginName"] = "amy";
    login["password"] = "pa ss+1";
    RestClient client;
    const auto ok = QCoro::waitFor(requestService<nlohmann::ordered_json>(
        client, HttpMethod::get, QStringLiteral("/account/login"), RequestParams::object(), login));
    QVERIFY2(ok.success(), qPrintable(requestResultErrorText(ok)));
    QVERIFY(ok.data()["loginName"] == "amy");
    // The login answer keeps the password key but holds null in it, so the password is not echoed
    // to the client.
    QVERIFY(ok.data()["password"].is_null());
    login["password"] = "wrong";
    RestClient second;
    QVERIFY(!QCoro::waitFor(requestService<nlohmann::ordered_json>(second, HttpMethod::get,
                                                                   QStringLiteral("/account/login"),
                                                                   RequestParams::object(), login))
                 .success());
}

void LocalServiceTest::songListsBetweenTwoUsers()
{
    const QString sql = m_dir.filePath(QStringLiteral("sql"));
    writeCatalogue(sql);
    LocalServiceLauncher service(LocalServiceLauncher::Options{{}, {}, sql, {}, {}});
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    PrefKeys::TestApiHost.set(service.apiUrl());

    SongList list;
    list.name = QStringLiteral("晨祷");
    list.loginName = QStringLiteral("amy");
    const auto created = QCoro::waitFor(createSongList(list));
    QVERIFY2(created.success(), qPrintable(requestResultErrorText(created)));
    const qint64 id = created.data().id;
    QVERIFY(id > 0);
    // 51003 is the one song the catalogue knows, through the gid of score 1003.
    QCOMPARE(QCoro::waitFor(addSongsToList(QStringLiteral("amy"), id, {51003})).data().size(), 1);
    // Only the owner changes a list.
    QVERIFY(!QCoro::waitFor(addSongsToList(QStringLiteral("bob"), id, {51003})).success());
    QVERIFY(QCoro::waitFor(followSongList(QStringLiteral("bob"), id)).success());
    // Fetched as bob, since isFavorite depends on who asks. His follow is the only one so far,
    // hence a loveCount of 1.
    const auto seen = QCoro::waitFor(fetchSongListDetail(QStringLiteral("bob"), id));
    QVERIFY(seen.data().isFavorite);
    QCOMPARE(seen.data().loveCount, qint64(1));
    QCOMPARE(QCoro::waitFor(fetchFavoriteSongLists(QStringLiteral("bob"))).data().size(), 1);
    const auto songs = QCoro::waitFor(fetchSongListSongs(id));
    QCOMPARE(songs.data().size(), 1);
    QCOMPARE(songs.data().at(0).songListId, id);
    // The entry keeps the name of the user who added the song.
    QCOMPARE(songs.data().at(0).referredBy, std::optional<QString>(QStringLiteral("amy")));
    QCOMPARE(QCoro::waitFor(likeSong(QStringLiteral("bob"), 51003)).data(), QStringLiteral("1"));
    QVERIFY(QCoro::waitFor(fetchMusicInfo(51003, QStringLiteral("bob"))).data().isZan);
    QCOMPARE(QCoro::waitFor(searchSongLists(QStringLiteral("bob"), QStringLiteral("晨"))).data().size(), 1);
    // The owner's songs come once per list with that list's id; a like makes no song one's own.
    list.name = QStringLiteral("晚祷");
    const qint64 second = QCoro::waitFor(createSongList(list)).data().id;
    QCOMPARE(QCoro::waitFor(addSongsToList(QStringLiteral("amy"), second, {51003})).data().size(), 1);
    const auto personal = QCoro::waitFor(fetchPersonalSongs(QStringLiteral("amy")));
    QVERIFY2(personal.success(), qPrintable(requestResultErrorText(personal)));
    // One song in two lists gives two entries, in the order in which the lists were created.
    QCOMPARE(personal.data().size(), 2);
    QCOMPARE(personal.data().at(0).songListId, id);
    QCOMPARE(personal.data().at(1).songListId, second);
    QCOMPARE(personal.data().at(1).musicId, qint64(51003));
    QVERIFY(QCoro::waitFor(fetchPersonalSongs(QStringLiteral("bob"))).data().isEmpty());
    // bob tries while the list still exists. After amy's delete, a refusal would say nothing about
    // ownership.
    QVERIFY(!QCoro::waitFor(deleteSongList(QStringLiteral("bob"), id)).success());
    QVERIFY(QCoro::waitFor(deleteSongList(QStringLiteral("amy"), id)).success());
}

void LocalServiceTest::controlRoutesNeedTheFlag()
{
    LocalServiceLauncher::Options options;
    // Control routes are on by default: the nested body row below reaches /control/fault with
    // untouched options.
    options.control = false;
    LocalServiceLauncher service(options);
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    for (const char* path :
         {"/control/stats", "/control/account-codes", "/control/hosts", "/api/control/fault"}) {
        // The length of 2 matches the {} body, so the request is complete and the 404 can only
        // concern the route.
        const QByteArray answer = exchange(
            service, QByteArray("POST ") + path + " HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}");
        QVERIFY2(answer.startsWith("HTTP/1.1 404"), path);
    }
    // The launcher's own call has to report failure too, or a test could go on believing that a
    // fault was set.
    QVERIFY(!service.setFault(QStringLiteral("/ping"), QStringLiteral("hang")));
}

void LocalServiceTest::oversizedOrDeepBodiesAreRefused_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("expected"); // the start of the answer

    // 104857600 is 100 × 1024 × 1024, yet the rows using it send 4096 bytes. The refusal has to
    // come from the header: a service waiting for the rest would leave exchange() with an empty
    // answer at its deadline.
    const QByteArray announced = "Content-Length: 104857600\r\n\r\n";
    // The request carries no signature, so a 413 here also shows that the size is judged before
    // the signature.
    QTest::newRow("100 MB announced to a signed route")
        << QByteArray("POST /api/account HTTP/1.1\r\nHost: x\r\n") + announced << QByteArray(4096, '{')
        << QByteArray("HTTP/1.1 413");
    QTest::newRow("100 MB announced to an unsigned route")
        << QByteArray("POST /download/image?id=1 HTTP/1.1\r\nHost: x\r\n") + announced
        << QByteArray(4096, 'x') << QByteArray("HTTP/1.1 413");
    // With no length announced, the limit has to act on the chunk itself. Its size line reads
    // 500000, which is 5242880 in hexadecimal, and no closing chunk follows, so the body never
    // ends properly.
    const QByteArray chunk(5 * 1024 * 1024, 'x');
    QTest::newRow("5 MB in one chunk without a length")
        << QByteArray("POST /api/account HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n")
        << QByteArray::number(chunk.size(), 16) + "\r\n" + chunk << QByteArray("HTTP/1.1 413");
    // 50,000 opening and 50,000 closing brackets make well-formed JSON of 100,000 bytes, far below
    // the sizes refused above, so the depth is the only thing to object to.
    const QByteArray deep = QByteArray(50000, '[') + QByteArray(50000, ']');
    QTest::newRow("100 KB nested 50,000 deep")
        << QByteArray("POST /control/fault HTTP/1.1\r\nHost: x\r\nContent-Length: ") +
               QByteArray::number(deep.size()) + "\r\n\r\n"
        << deep << QByteArray("HTTP/1.1 200");
}

void LocalServiceTest::oversizedOrDeepBodiesAreRefused()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, expected);
    LocalServiceLauncher service;
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    const QByteArray answer = exchange(service, head, body);
    QVERIFY2(answer.startsWith(expected), answer.left(200).constData());
    // The nested body is answered with status 200, which by itself would look like acceptance; the
    // refusal is in the text.
    if (expected.endsWith("200"))
        QVERIFY2(answer.contains("nests deeper than 512"), answer.constData());
    // The service is still there for the next client.
    QVERIFY(service.isRunning());
    // A running process could still be stuck, so one more request has to be answered as well.
    QVERIFY(service.clearFaults());
}

void LocalServiceTest::fiveWrongSmsCodesSpendTheCode()
{
    LocalServiceLauncher service;
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    PrefKeys::TestApiHost.set(service.apiUrl());
    const QString phone = QStringLiteral("13800000000");
    // QVERIFY leaves only this lambda when it fails, so the test continues with the failure
    // recorded.
    auto requestCode = [&]() {
        RestClient client;
        QVERIFY(QCoro::waitFor(requestService<QString>(client, HttpMethod::get,
                                                       QStringLiteral("/sms/request"), EndpointParams(),
                                                       EndpointParams()
                                                           .add("phoneNumber", phone)
                                                           .add("deviceId", QStringLiteral("250310device"))))
                    .success());
    };
    // Changes the first digit alone, so the result keeps its length and is sure to differ: 012345
    // becomes 112345, and 512345 becomes 012345.
    auto wrongOf = [](const QString& code) {
        return QString(code).replace(
            0, 1, code.at(0) == QLatin1Char('0') ? QStringLiteral("1") : QStringLiteral("0"));
    };
    const QString refused = QStringLiteral("验证码错误或已过期");

    // Four wrong tries leave the code good.
    requestCode();
    QString code = AccountServiceCodes::latestSmsCode(service, phone);
    // Also guards wrongOf(), which reads the first character and needs a code that is not empty.
    QCOMPARE(code.size(), 6);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(smsCommit(phone, wrongOf(code)), refused);
    QCOMPARE(smsCommit(phone, code), QStringLiteral("ok"));

    // The fifth spends it; a new code starts the count again.
    requestCode();
    // Read again after the new request, since the earlier code is no longer the one being tested.
    code = AccountServiceCodes::latestSmsCode(service, phone);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(smsCommit(phone, wrongOf(code)), refused);
    // The right code now gets the same text as a wrong one, so the answer does not reveal that it
    // was correct.
    QCOMPARE(smsCommit(phone, code), refused);
    requestCode();
    code = AccountServiceCodes::latestSmsCode(service, phone);
    // Had the five earlier misses still counted, this one would leave the new code spent and the
    // next line would fail.
    QCOMPARE(smsCommit(phone, wrongOf(code)), refused);
    QCOMPARE(smsCommit(phone, code), QStringLiteral("ok"));
}

// Creates a QCoreApplication without a GUI, which gives QCoro::waitFor the event loop support it
// needs. The moc file is included below because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(LocalServiceTest)
#include "tst_local_service.moc"
