#include "app/core/preference_keys.h"
#include "app/core/sheet_service.h"
#include "app/core/time_utils.h"
#include "app/core/toast_util.h"
#include "app/service/config_cipher.h"
#include "app/service/download_urls.h"
#include "app/service/host_list.h"
#include "app/service/line_test.h"
#include "app/service/online_config_keys.h"
#include "app/service/rest_client.h"
#include "tests/support/local_service_launcher.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/scripted_sheets.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_environment.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include "velmora_build_settings.h"

namespace {
using Json = nlohmann::ordered_json;

void storeConfig(const QString& key, const QString& value)
{
    setPref(QString::fromLatin1(PrefKeys::OnlineConfigPrefix) + key, prefText(encryptConfigValue(value)));
}

Json host(const QString& url, int group, int kind)
{
    Json entry;
    entry["url"] = url.toStdString();
    entry["group"] = group;
    entry["type"] = kind;
    return entry;
}

// Loads a host list as a start does, with the clock near the epoch so no probe goes out.
void loadHosts(const Json& hosts, const QString& defaults = QStringLiteral("not a host"))
{
    PrefKeys::Hosts.set(QString::fromStdString(hosts.dump()));
    storeConfig(OnlineConfigKeys::DefaultDownloadHosts, defaults);
    Clock::setNowOverride([]() { return QDateTime::fromMSecsSinceEpoch(100); });
    HostList::loadDownloadHosts();
    Clock::setNowOverride({});
}

QSharedPointer<HostEntry> hostAt(int index)
{
    return HostList::currentHostConfig()->downloadHosts.at(index);
}
} // namespace

class HostListTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void speedSamples();
    void downloadHostChoice();
    void fallbacksWhenNoListedHostIsUsable();
    void listApiHostOfTheChosenGroup();
    void groupNames();
    void hostMatchesOnlyItsOwnUrls();
    void refreshAsksWithTheLineOfTheChosenHost_data();
    void refreshAsksWithTheLineOfTheChosenHost();
    void refreshKeepsOnlyHostUrls();
    void failedRefreshKeepsTheList();
    void probeOncePerTenMinutes();
    void lineTest();
    void signedDownloadUrls();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::optional<ServiceTestState> m_serviceState;
    RecordedToasts m_toasts;
};

void HostListTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_serviceState.emplace();
    m_toasts.toasts.clear();
    ToastUtil::setPresenter(&m_toasts);
}

void HostListTest::cleanup()
{
    ToastUtil::setPresenter(nullptr);
    SheetService::setInstance(nullptr);
    m_env.reset();
    m_serviceState.reset();
}

void HostListTest::speedSamples()
{
    HostEntry entry(QStringLiteral("http://127.0.0.1:1"), 1, 2, 200);
    QCOMPARE(entry.averageSpeed(), 200.0);
    entry.recordSpeed(1000);
    QCOMPARE(entry.averageSpeed(), 360.0);
    QCOMPARE(entry.speedSamples[1], 1000.0);
    for (int i = 0; i < 4; ++i)
        entry.recordSpeed(0);
    // The fifth speed lands in slot 0.
    QCOMPARE(entry.speedSamples[0], 0.0);
    QCOMPARE(entry.sampleCount, 5);
    QCOMPARE(entry.lastSpeed, 0.0);

    // The default speed comes from "Speed", read once for the process.
    storeConfig(OnlineConfigKeys::Speed, QStringLiteral("150.5"));
    QCOMPARE(HostList::makeHostEntry(QStringLiteral("http://127.0.0.1:2"), 0, 0)->lastSpeed, 150.5);
}

void HostListTest::downloadHostChoice()
{
    Json list;
    list["uploadHost"] = "http://127.0.0.1:9000";
    list["groupNames"] = "甲;乙";
    list["downloadHosts"] = Json::array({host(QStringLiteral("http://127.0.0.1:9001"), 1, 1),
                                         host(QStringLiteral("http://127.0.0.1:9002"), 1, 2),
                                         host(QStringLiteral("http://127.0.0.1:9003"), 2, 3),
                                         host(QStringLiteral("http://127.0.0.1:9004"), 2, 2)});
    loadHosts(list);
    QCOMPARE(HostList::currentHostConfig()->downloadHosts.size(), 4);
    // Not probed yet: every host is usable with the default speeds; the earlier one wins.
    QCOMPARE(HostList::selectDownloadHost(), QStringLiteral("http://127.0.0.1:9002"));

    HostList::recordHostSpeed(QStringLiteral("http://127.0.0.1:9001/download/image?id=1"), 5000);
    QCOMPARE(HostList::selectDownloadHost(), QStringLiteral("http://127.0.0.1:9002"));
    HostList::recordHostSpeed(QStringLiteral("http://127.0.0.1:9004/download/image?id=1"), 1000);
    QCOMPARE(HostList::selectDownloadHost(), QStringLiteral("http://127.0.0.1:9004"));
    QCOMPARE(HostList::lastHostSpeed(QStringLiteral("http://127.0.0.1:9004/x")), 1000.0);

    // Equal averages: the lower ping wins; with equal pings the earlier host.
    HostList::recordHostSpeed(QStringLiteral("http://127.0.0.1:9003/x"), 1000);
    hostAt(2)->ping = 40;
    hostAt(3)->ping = 40;
    QCOMPARE(HostList::selectDownloadHost(), QStringLiteral("http://127.0.0.1:9003"));
    hostAt(3)->ping = 39;
    QCOMPARE(HostList::selectDownloadHost(), QStringLiteral("http://127.0.0.1:9004"));
    // A failed probe takes a host out of the race.
    hostAt(3)->ping = HostEntry::kFailedPing;
    QCOMPARE(HostList::selectDownloadHost(), QStringLiteral("http://127.0.0.1:9003"));
}

void HostListTest::fallbacksWhenNoListedHostIsUsable()
{
    Json list;
    list["downloadHosts"] = Json::array({host(QStringLiteral("http://127.0.0.1:9002"), 1, 2)});
    loadHosts(list, QStringLiteral("http://127.0.0.1:7001;;http://127.0.0.1:7002;"));
    QCOMPARE(HostList::defaultDownloadHosts().size(), 2);
    hostAt(0)->ping = HostEntry::kFailedPing;
    QCOMPARE(HostList::selectDownloadHost(), QStringLiteral("http://127.0.0.1:7001"));
    HostList::recordHostSpeed(QStringLiteral("http://127.0.0.1:7002/download/music?id=5"), 900);
    QCOMPARE(HostList::selectDownloadHost(), QStringLiteral("http://127.0.0.1:7002"));
    QCOMPARE(HostList::selectListApiHost(), QStringLiteral("http://127.0.0.1:7002"));

    // Nothing usable at all: the configured single download host.
    for (const auto& entry : HostList::defaultDownloadHosts())
        entry->ping = HostEntry::kFailedPing;
    storeConfig(OnlineConfigKeys::DefaultDownloadHost, QStringLiteral("http://127.0.0.1:7777"));
    QCOMPARE(HostList::selectDownloadHost(), QStringLiteral("http://127.0.0.1:7777"));
}

void HostListTest::listApiHostOfTheChosenGroup()
{
    Json list;
    list["groupNames"] = "甲;乙";
    list["downloadHosts"] = Json::array({host(QStringLiteral("http://127.0.0.1:9001"), 1, 1),
                                         host(QStringLiteral("http://127.0.0.1:9002"), 2, 3),
                                         host(QStringLiteral("http://127.0.0.1:9003"), 2, 2)});
    loadHosts(list);
    PrefKeys::HostGroup.set(2);
    QCOMPARE(HostList::selectListApiHost(), QStringLiteral("http://127.0.0.1:9002"));
    // No usable API host of group 2: the best API host of every group.
    hostAt(1)->ping = HostEntry::kFailedPing;
    QCOMPARE(HostList::selectListApiHost(), QStringLiteral("http://127.0.0.1:9001"));
    PrefKeys::HostGroup.set(0);
    QCOMPARE(HostList::selectListApiHost(), QStringLiteral("http://127.0.0.1:9001"));
}

void HostListTest::groupNames()
{
    QCOMPARE(HostList::hostGroupChoices(), (QStringList{QStringLiteral("自动选择"), QString()}));
    Json list;
    list["groupNames"] = "甲;;乙";
    list["downloadHosts"] = Json::array({host(QStringLiteral("http://127.0.0.1:9001"), 2, 2),
                                         host(QStringLiteral("http://127.0.0.1:9002"), 7, 2)});
    loadHosts(list);
    QCOMPARE(HostList::hostGroupChoices(), (QStringList{QStringLiteral("自动选择"), QStringLiteral("甲"),
                                                        QString(), QStringLiteral("乙")}));
    PrefKeys::HostGroup.set(2);
    QCOMPARE(HostList::shownHostGroupChoice(), QString());
    PrefKeys::HostGroup.set(3);
    QCOMPARE(HostList::shownHostGroupChoice(), QStringLiteral("乙"));
    PrefKeys::HostGroup.set(4);
    QCOMPARE(HostList::shownHostGroupChoice(), QStringLiteral("自动选择"));
    // The group name drops the empty item, so group 2 is named after the second name.
    QCOMPARE(HostList::downloadGroupName(*hostAt(0)), QStringLiteral("乙"));
    QCOMPARE(HostList::downloadGroupName(*hostAt(1)), QString());
    QVERIFY(m_env->logLines.last().startsWith(QStringLiteral("groupName ")));
}

void HostListTest::hostMatchesOnlyItsOwnUrls()
{
    HostEntry entry(QStringLiteral("http://127.0.0.1:80"), 1, 2, 200);
    QVERIFY(entry.matches(QStringLiteral("http://127.0.0.1:80/download/image?id=1")));
    QVERIFY(entry.matches(QStringLiteral("http://127.0.0.1:80")));
    QVERIFY(!entry.matches(QStringLiteral("http://127.0.0.1:8080/download/image?id=1")));
}

void HostListTest::refreshAsksWithTheLineOfTheChosenHost_data()
{
    QTest::addColumn<bool>("asTestHost");
    QTest::addColumn<bool>("beforeDeadline");
    QTest::addColumn<QString>("line");
    QTest::newRow("test host") << true << true << QStringLiteral("3");
    QTest::newRow("primary of group 2") << false << true << QStringLiteral("2");
    QTest::newRow("primary of group 11") << false << false << QStringLiteral("1");
}

void HostListTest::refreshAsksWithTheLineOfTheChosenHost()
{
    QFETCH(bool, asTestHost);
    QFETCH(bool, beforeDeadline);
    QFETCH(QString, line);
    LocalServiceLauncher service;
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    const qint64 deadline = *parseDateTimeMillis(QStringLiteral("2024-08-01 00:00:00"));
    setPref(QString::fromLatin1(PrefKeys::InstallTime), PrefValue(deadline + (beforeDeadline ? -1 : 1)));
    storeConfig(OnlineConfigKeys::ApiHost2,
                beforeDeadline ? service.apiUrl() : QStringLiteral("http://127.0.0.1:1/api"));
    storeConfig(OnlineConfigKeys::ApiHost11, service.apiUrl());
    if (asTestHost)
        PrefKeys::TestApiHost.set(service.apiUrl());

    QVERIFY(QCoro::waitFor(HostList::refreshHostList()));
    const auto stats = service.stats();
    QCOMPARE(QString::fromStdString(stats["lastHeaders"]["/hosts"].value("ver", "")), line);
    QCOMPARE(HostList::uploadHost(), service.baseUrl());
    QCOMPARE(HostList::currentHostConfig()->downloadHosts.at(0)->url, service.baseUrl());
    QVERIFY(PrefKeys::Hosts.get().contains(service.baseUrl()));
    // Its hosts are probed at once.
    QVERIFY(waitUntil([] { return hostAt(0)->ping != HostEntry::kUnprobedPing; }));
    QVERIFY(hostAt(0)->isUsable());
}

void HostListTest::refreshKeepsOnlyHostUrls()
{
    LocalServiceLauncher service;
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    PrefKeys::TestApiHost.set(service.apiUrl());
    QVERIFY(QCoro::waitFor(HostList::refreshHostList()));

    Json list;
    list["uploadHost"] = "javascript:alert(1)";
    list["groupNames"] = "甲";
    list["downloadHosts"] =
        Json::array({host(QStringLiteral("file:///etc"), 1, 2), host(QStringLiteral("relative"), 1, 2),
                     host(service.baseUrl() + QStringLiteral("/"), 1, 2)});
    QVERIFY(service.setHosts(list));
    QVERIFY(QCoro::waitFor(HostList::refreshHostList()));
    QCOMPARE(HostList::uploadHost(), service.baseUrl());
    QCOMPARE(HostList::currentHostConfig()->downloadHosts.size(), 1);
    QCOMPARE(hostAt(0)->url, service.baseUrl());
}

void HostListTest::failedRefreshKeepsTheList()
{
    LocalServiceLauncher service;
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    PrefKeys::TestApiHost.set(service.apiUrl());
    QVERIFY(QCoro::waitFor(HostList::refreshHostList()));
    const QString stored = PrefKeys::Hosts.get();
    for (const char* fault : {"status:500", "body:{\"code\":200,\"msg\":\"维护中\",\"result\":null}",
                              "body:{\"code\":200,\"msg\":\"\",\"result\":{\"downloadHosts\":5}}"}) {
        QVERIFY(service.setFault(QStringLiteral("/hosts"), QString::fromUtf8(fault)));
        QVERIFY(!QCoro::waitFor(HostList::refreshHostList()));
        QCOMPARE(PrefKeys::Hosts.get(), stored);
        QCOMPARE(HostList::uploadHost(), service.baseUrl());
    }
}

void HostListTest::probeOncePerTenMinutes()
{
    LocalServiceLauncher service;
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    PrefKeys::TestApiHost.set(service.apiUrl());
    const auto entry = HostList::makeHostEntry(service.apiUrl(), 1, 3);
    QDateTime now = QDateTime::currentDateTime();
    Clock::setNowOverride([&now]() { return now; });
    QCoro::waitFor(HostList::probeHost(entry));
    QCoro::waitFor(HostList::probeHost(entry));
    QCOMPARE(service.requestCount(QStringLiteral("/ping")), 1);
    QVERIFY2(entry->isUsable(), qPrintable(m_env->logLines.join(QLatin1Char('|'))));
    now = now.addMSecs(600000);
    QVERIFY(service.setFault(QStringLiteral("/ping"), QStringLiteral("status:500")));
    QCoro::waitFor(HostList::probeHost(entry));
    QCOMPARE(service.requestCount(QStringLiteral("/ping")), 2);
    QCOMPARE(entry->ping, HostEntry::kFailedPing);
    QVERIFY(m_env->logLines.last().startsWith(QStringLiteral("ping ") + service.apiUrl() +
                                              QStringLiteral(" error ")));
    Clock::setNowOverride({});
}

void HostListTest::lineTest()
{
    LocalServiceLauncher service;
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    ScriptedSheets sheets;
    PrefKeys::TestApiHost.set(QStringLiteral("http://127.0.0.1:1/api"));
    QString applied;
    LineTest::editTestApiHost([&applied](const QString& host) { applied = host; });
    QCOMPARE(sheets.texts(QStringLiteral("text")), QStringList{QStringLiteral("测试线路")});
    QCOMPARE(sheets.last()->initialText, QStringLiteral("http://127.0.0.1:1/api"));

    // A host whose list cannot be fetched is not kept, and the sheet stays open.
    QVERIFY(!QCoro::waitFor(sheets.last()->onConfirm(QStringLiteral("http://127.0.0.1:1/api"))));
    QCOMPARE(PrefKeys::TestApiHost.get(), QString());
    QCOMPARE(m_toasts.texts().last(), QStringLiteral("数据获取失败"));
    QVERIFY(applied.isEmpty());

    QVERIFY(QCoro::waitFor(sheets.last()->onConfirm(service.apiUrl())));
    QCOMPARE(PrefKeys::TestApiHost.get(), service.apiUrl());
    QCOMPARE(applied, service.apiUrl());
    QCOMPARE(m_toasts.texts().last(), QStringLiteral("数据获取成功"));
}

void HostListTest::signedDownloadUrls()
{
    Json list;
    list["downloadHosts"] = Json::array({host(QStringLiteral("http://127.0.0.1:9001"), 1, 1),
                                         host(QStringLiteral("http://127.0.0.1:9002"), 1, 2)});
    loadHosts(list);
    const QDateTime fixed =
        QDateTime::fromString(QStringLiteral("2024-03-01 08:00:05"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    Clock::setNowOverride([&fixed]() { return fixed; });
    const qint64 ts = secondsSince2010();
    const QString code = RestClient::requestToken(QString::number(ts) + QStringLiteral("51003"))
                             .mid(BuildSettings::kDownloadCodePosition, 4);
    QCOMPARE(code.size(), 4);
    QCOMPARE(DownloadUrls::songDownloadUrl(51003, 2),
             QStringLiteral("http://127.0.0.1:9002/download/music?id=51003&timestamp=%1&code=%2")
                 .arg(ts)
                 .arg(code));
    QCOMPARE(DownloadUrls::songDownloadUrl(51003, 0),
             QStringLiteral("http://127.0.0.1:9001/download/music?id=51003&timestamp=%1&code=%2")
                 .arg(ts)
                 .arg(code));
    QVERIFY(DownloadUrls::scoreImageUrl(1001, true)
                .startsWith(QStringLiteral("http://127.0.0.1:9002/download/image?id=1001&timestamp=")));
    Clock::setNowOverride({});
}

QTEST_GUILESS_MAIN(HostListTest)
#include "tst_host_list.moc"
