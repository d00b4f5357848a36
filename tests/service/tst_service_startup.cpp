/*
 * Checks the steps that ServiceStartup registers for the start and the close of the application.
 * The start test runs the whole start sequence against a service that never answers, and expects
 * it to finish while the requests are still open. The close test downloads two files and runs the
 * clean-up to see which one is removed. Both pass the registration functions to
 * ServiceStartup::install, so install must come before the sequence that uses the steps.
 */
#include "app/service/config_cipher.h"
#include "app/service/file_download.h"
#include "app/service/online_config.h"
#include "app/service/online_config_keys.h"
#include "app/service/rest_client.h"
#include "app/service/service_startup.h"
#include "app/shell/app_service.h"
#include "app/shell/close_cleanup.h"
#include "app/core/preference_keys.h"
#include "tests/support/local_service_launcher.h"
#include "tests/support/recording_server.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_environment.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

namespace {
// Stores a value encrypted, in the form an earlier refresh would have left it, so the next read
// takes it as a known setting.
void storeConfig(const QString& key, const QString& value)
{
    setPref(QString::fromLatin1(PrefKeys::OnlineConfigPrefix) + key, prefText(encryptConfigValue(value)));
}
} // namespace

class ServiceStartupTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void silentServiceDoesNotHoldUpTheStart();
    void closeStepRemovesCachedDownloads_data();
    void closeStepRemovesCachedDownloads();
};

void ServiceStartupTest::silentServiceDoesNotHoldUpTheStart()
{
    TestEnvironment env;
    ServiceTestState serviceState;
    // The star applies the fault to any path, so no request of the start gets an answer.
    LocalServiceLauncher silent(LocalServiceLauncher::Options{{}, {}, {}, {QStringLiteral("*=hang")}, {}});
    QString error;
    QVERIFY2(silent.start(&error), qPrintable(error));
    for (const QString& key :
         {OnlineConfigKeys::ApiHost2, OnlineConfigKeys::ApiHost11, OnlineConfigKeys::SecondaryApiHost2,
          OnlineConfigKeys::SecondaryApiHost11, OnlineConfigKeys::FinalApiHost})
        storeConfig(key, silent.apiUrl());
    // Comes after the values are stored, so that they are read afresh. The empty list leaves no
    // fallback host that could answer instead.
    serviceState.restart(QStringList());
    // Works together with the limit of 700 ms below: a start that waited for even one silent
    // request would need at least 800 ms and miss it.
    RestClient::setTimeoutMillisForTests(800);

    ServiceStartup::install(&AppService::addBackgroundStep, &CloseCleanup::addStep);
    bool databasesReady = false;
    // Stands for work the start does have to wait for. The flag must be set by the time
    // runStartSequence returns.
    AppService::addAwaitedStep([&databasesReady]() -> QCoro::Task<> {
        databasesReady = true;
        co_return;
    });
    QElapsedTimer elapsed;
    elapsed.start();
    AppService service;
    QCoro::waitFor(service.runStartSequence());
    QVERIFY(databasesReady);
    QVERIFY(service.startSequenceDone());
    QVERIFY2(elapsed.elapsed() < 700, qPrintable(QString::number(elapsed.elapsed())));
    QVERIFY(QDir(env.documentsDir() + QStringLiteral("/Velmora")).exists());

    // The probes, the configuration refresh and the host list went out and run on.
    QVERIFY(waitUntil([&silent] {
        return silent.requestCount(QStringLiteral("/ping")) >= 2 &&
               silent.requestCount(QStringLiteral("/config")) == 1 &&
               silent.requestCount(QStringLiteral("/hosts")) == 1;
    }));
    // The host keys for both roles hold the same silent address, so once the probes have timed
    // out, both preferences must name the same host. The longer limit leaves room for those
    // time-outs.
    QVERIFY(waitUntil(
        [] {
            return PrefKeys::DisabledApiHost.get() == PrefKeys::DisabledSecondaryApiHost.get() &&
                   !PrefKeys::DisabledApiHost.get().isEmpty();
        },
        5000));
    QVERIFY(waitUntil(
        [&env] { return env.logLines.contains(QStringLiteral("OnlineConfig update failed: 请求超时")); }));
}

void ServiceStartupTest::closeStepRemovesCachedDownloads_data()
{
    QTest::addColumn<bool>("clearCache");
    QTest::newRow("ClearCache on") << true;
    QTest::newRow("ClearCache off") << false;
}

// Both files come from the same address and differ in one option. The first goes on the list of
// cached downloads and is removed at close if ClearCache is on. The second is kept off that list
// and must survive with either setting.
void ServiceStartupTest::closeStepRemovesCachedDownloads()
{
    QFETCH(bool, clearCache);
    TestEnvironment env;
    ServiceTestState serviceState;
    RecordingServer server;
    const QString url = server.start();
    // Content-Length matches the three bytes of "abc", so the download counts as complete.
    server.setRawReply("GET", QStringLiteral("/a.png"), "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc");
    const QString cached = env.cacheDir() + QStringLiteral("/cachedImages/a.png");
    const QString queued = env.documentsDir() + QStringLiteral("/book/a.png");
    QVERIFY(QCoro::waitFor(downloadFile(url + QStringLiteral("/a.png"), cached, {})));
    DownloadOptions queue;
    queue.keepInCacheList = false;
    QVERIFY(QCoro::waitFor(downloadFile(url + QStringLiteral("/a.png"), queued, {}, queue)));

    PrefKeys::ClearCache.set(clearCache);
    // The empty first argument leaves out the background steps, since just the close step is
    // wanted here.
    ServiceStartup::install({}, &CloseCleanup::addStep);
    CloseCleanup::run();
    QCOMPARE(QFile::exists(cached), !clearCache);
    QVERIFY(QFile::exists(queued));
}

QTEST_GUILESS_MAIN(ServiceStartupTest)
#include "tst_service_startup.moc"
