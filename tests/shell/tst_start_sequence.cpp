/*
 * Runs the application's start and close steps and checks what they leave behind, with local
 * servers where a step needs one. Two tests go through AppService: one uses the real background
 * service steps, the other the real awaited steps, so each half is judged apart. The other two
 * call the statistics post and the close clean-up directly. Hosts, preferences and registry
 * entries are put in place before the code under test runs, because the steps look them up there.
 */
#include "app/core/app_environment.h"
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/library/database_setup.h"
#include "app/library/song_book_store.h"
#include "app/platform/plugin_registrar.h"
#include "app/service/config_cipher.h"
#include "app/service/device_identity.h"
#include "app/service/file_download.h"
#include "app/service/online_config_keys.h"
#include "app/service/rest_client.h"
#include "app/shell/app_service.h"
#include "app/shell/close_cleanup.h"
#include "app/shell/start_sequence.h"
#include "app/shell/usage_statistics.h"
#include "app/viewer/automatic_login.h"
#include "tests/library/library_test_support.h"
#include "tests/support/fake_platform.h"
#include "tests/support/local_service_launcher.h"
#include "tests/support/recording_server.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_book_store.h"
#include "tests/support/test_environment.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

namespace {
// Notes how many books were loaded when the start's automatic log-in began.
class BooksAtLogin : public AutomaticLogin
{
public:
    explicit BooksAtLogin(SongBookStore* store) : m_store(store) {}
    void autoLogin() override { booksAtLogin.append(int(m_store->books().size())); }
    // One entry for each call, so the list shows both how often the log-in ran and how many books
    // it saw.
    QList<int> booksAtLogin;

private:
    SongBookStore* m_store;
};

// Stores the value encrypted under the prefixed key, so a host is configured without a download
// beforehand.
void storeConfig(const QString& key, const QString& value)
{
    setPref(QString::fromLatin1(PrefKeys::OnlineConfigPrefix) + key, prefText(encryptConfigValue(value)));
}
} // namespace

class StartSequenceTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void silentServiceDoesNotHoldUpTheStart();
    void librarySetsUpAndLoadsTheBooks();
    void statisticsRecordIsPostedAsIs();
    void closeStepRemovesCachedDownloads_data();
    void closeStepRemovesCachedDownloads();
};

void StartSequenceTest::silentServiceDoesNotHoldUpTheStart()
{
    TestEnvironment env;
    ServiceTestState serviceState;
    // Requests are counted but stay unanswered, so a step that waited for one could end only by
    // timing out.
    LocalServiceLauncher silent(LocalServiceLauncher::Options{{}, {}, {}, {QStringLiteral("*=hang")}, {}});
    QString error;
    QVERIFY2(silent.start(&error), qPrintable(error));
    // All five hosts share the one silent address, so falling back from one to another cannot find
    // an answer.
    for (const QString& key :
         {OnlineConfigKeys::ApiHost2, OnlineConfigKeys::ApiHost11, OnlineConfigKeys::SecondaryApiHost2,
          OnlineConfigKeys::SecondaryApiHost11, OnlineConfigKeys::FinalApiHost})
        storeConfig(key, silent.apiUrl());
    serviceState.restart(QStringList());
    // Must stay above the 700 ms limit checked below: a start that waited for even one unanswered
    // request would take 800 ms or more and fail.
    RestClient::setTimeoutMillisForTests(800);

    StartSteps steps;
    steps.background = StartSequence::serviceSteps();
    bool databasesReady = false;
    // The capture lives in the closure, not in the coroutine's frame. This body never suspends;
    // one that did would need the closure to outlive it.
    steps.awaited.push_back([&databasesReady](AppService&) -> QCoro::Task<> {
        databasesReady = true;
        co_return;
    });
    QElapsedTimer elapsed;
    elapsed.start();
    AppService service(steps);
    QCoro::waitFor(service.runStartSequence());
    QVERIFY(databasesReady);
    QVERIFY(service.startSequenceDone());
    QVERIFY2(elapsed.elapsed() < 700, qPrintable(QString::number(elapsed.elapsed())));
    QVERIFY(QDir(env.documentsDir() + QStringLiteral("/Velmora")).exists());

    // The probes, the configuration refresh and the host list went out and run on.
    QVERIFY(waitUntil([&silent] {
        return silent.requestCount(QStringLiteral("/ping")) >= 2 &&
               silent.requestCount(QStringLiteral("/config")) == 1 &&
               silent.requestCount(QStringLiteral("/hosts")) == 1 &&
               silent.requestCount(QStringLiteral("/statistics")) == 1;
    }));
    // Two empty preferences are equal as well, so the second condition is what makes this wait for
    // the probes' results.
    QVERIFY(waitUntil(
        [] {
            return PrefKeys::DisabledApiHost.get() == PrefKeys::DisabledSecondaryApiHost.get() &&
                   !PrefKeys::DisabledApiHost.get().isEmpty();
        },
        5000));
    QVERIFY(waitUntil(
        [&env] { return env.logLines.contains(QStringLiteral("OnlineConfig update failed: 请求超时")); }));
}

void StartSequenceTest::librarySetsUpAndLoadsTheBooks()
{
    TestEnvironment env;
    TestBookStore bookStore;
    env.loadPrefs();
    // A folder in the data root that the start turns into a custom book.
    QVERIFY(
        LibraryTest::writeFile(env.documentsDir() + QStringLiteral("/Velmora/我的歌/歌谱/1 晨光.jpg"), "x"));
    // The log-in starts before the books load, so the load's time is what the log reports.
    const auto login = std::make_shared<BooksAtLogin>(bookStore.get());
    // Registered before the service is created, so that the start finds this log-in.
    Registry::Serving<AutomaticLogin> serving(login);
    bool mainPageShown = false;
    int booksAtMainPage = 0;
    StartSteps steps = StartSequence::appSteps([&]() {
        mainPageShown = true;
        booksAtMainPage = int(bookStore->books().size());
    });
    steps.background.clear();
    // Nothing calls runStartSequence() here: registering the service is enough to set the start
    // going, so the test waits for the done flag.
    auto* service = Registry::putInstance<AppService>(new AppService(steps));
    QVERIFY(waitUntil([&]() { return service->startSequenceDone(); }));
    QVERIFY(mainPageShown);
    // A single entry of 0 means one log-in, before any book was loaded; the next check shows that
    // books were there once the main page opened.
    QCOMPARE(login->booksAtLogin, QList<int>{0});
    QVERIFY(booksAtMainPage > 0);
    const QStringList timed = env.logLines.filter(QStringLiteral("loadingTime:"));
    QCOMPARE(timed.size(), 1);

    QCOMPARE(PrefKeys::BookTimestamp.get(), DatabaseSetup::kShippedBookTimestamp);
    QVERIFY(bookStore->bookByName(QStringLiteral("晨星诗歌")));
    const SongBookPtr custom = bookStore->bookByName(QStringLiteral("我的歌"));
    QVERIFY(custom);
    QCOMPARE(custom->id, 10001);
    QCOMPARE(service->lastCustomBookId, 10001);
    QCOMPARE(bookStore->books().last(), custom);
}

void StartSequenceTest::statisticsRecordIsPostedAsIs()
{
    TestEnvironment env;
    env.loadPrefs();
    ServiceTestState serviceState;
    FakePlatform platform;
    PluginRegistrar::setMainRegistrar(&platform.registrar);
    LocalServiceLauncher service;
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    for (const QString& key : {OnlineConfigKeys::ApiHost2, OnlineConfigKeys::ApiHost11})
        storeConfig(key, service.apiUrl());
    serviceState.restart(QStringList());
    AppEnvironment::appVersion = QStringLiteral("1.2.3");

    QCoro::waitFor(UsageStatistics::sendStatistics());
    // Both values go in with one arg() call, so a percent sign within the device id would not be
    // taken for a placeholder.
    const QString expected =
        QStringLiteral(
            "{\"DeviceId\":\"%1\",\"AppName\":\"VelmoraLinux\",\"Ver\":\"1.2.3\",\"OS\":\"Linux %2\"}")
            .arg(DeviceIdentity::getDeviceId(), platform.deviceInfo->osVersion());
    const nlohmann::ordered_json bodies = service.statistics();
    // The body is compared as a JSON string, not as a parsed object, so a different key order or
    // an added space would fail.
    QCOMPARE(QString::fromStdString(bodies.dump()),
             QString::fromStdString(nlohmann::ordered_json::array({expected.toStdString()}).dump()));
}

void StartSequenceTest::closeStepRemovesCachedDownloads_data()
{
    QTest::addColumn<bool>("clearCache");
    QTest::newRow("ClearCache on") << true;
    QTest::newRow("ClearCache off") << false;
}

void StartSequenceTest::closeStepRemovesCachedDownloads()
{
    QFETCH(bool, clearCache);
    TestEnvironment env;
    ServiceTestState serviceState;
    RecordingServer server;
    const QString url = server.start();
    server.setRawReply("GET", QStringLiteral("/a.png"), "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc");
    const QString cached = env.cacheDir() + QStringLiteral("/cachedImages/a.png");
    const QString queued = env.documentsDir() + QStringLiteral("/book/a.png");
    QVERIFY(QCoro::waitFor(downloadFile(url + QStringLiteral("/a.png"), cached)).success());
    DownloadOptions queue;
    // Kept out of the cache list, this file must survive the close even with ClearCache on.
    queue.keepInCacheList = false;
    QVERIFY(QCoro::waitFor(downloadFile(url + QStringLiteral("/a.png"), queued, queue)).success());

    // Set after the downloads, so the clean-up has to go by the setting as it stands at closing
    // time.
    PrefKeys::ClearCache.set(clearCache);
    Registry::Serving<CloseCleanup> cleanup(StartSequence::closeCleanup());
    runCloseCleanup();
    QCOMPARE(QFile::exists(cached), !clearCache);
    QVERIFY(QFile::exists(queued));
}

QTEST_GUILESS_MAIN(StartSequenceTest)
#include "tst_start_sequence.moc"
