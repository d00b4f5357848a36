/*
 * Feeds JSON settings for updates, messages and a banner into the service state and checks which
 * notices ServerNotices shows, records or skips. The sheets, toasts and launched addresses are
 * captured by support objects instead of reaching the user. Clock and random draw are replaced
 * through overrides that read members of the test class, so a test changes the time or the draw by
 * plain assignment. Most tests call one check directly, while the last goes through
 * HomeController's delayed start task.
 */
#include "app/core/app_environment.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/core/time_utils.h"
#include "app/platform/plugin_registrar.h"
#include "app/service/online_config_keys.h"
#include "app/service/service_host_state.h"
#include "app/shell/home_controller.h"
#include "app/shell/server_notices.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/scripted_sheets.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_environment.h"

#include <QCoro/QCoroTask>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {
// A fixed noon. The dated preference keys and the end dates further down are written to match this
// day.
const QDateTime kNow(QDate(2026, 3, 10), QTime(12, 0));
// One day in milliseconds. The LL suffix keeps products such as 30 days, 2,592,000,000, from
// overflowing a 32-bit int.
constexpr qint64 kDay = 24LL * 3600 * 1000;

// The default code of 20 lies above the build number 10 that init() sets, so the update counts as
// newer unless a test changes one of them.
QString updateInfo(const QString& random,
                   const QString& url = QStringLiteral("https://example.org/setup.exe"), int code = 20)
{
    // All three values go in with one arg() call, so percent signs inside a rule such as "8h0%"
    // are not taken for place markers.
    return QStringLiteral("{\"code\":%1,\"version\":\"2.0\",\"lowestSystemVersion\":\"10\",\"random\":\"%2\","
                          "\"url\":\"%3\","
                          "\"info\":\"<b>新</b>\",\"delay\":10}")
        .arg(QString::number(code), random, url);
}

// The extra text is put right before the closing brace, so it must start with its own comma. Id,
// address and title all follow from the one id: "1" gives the title 标题1.
QString message(const QString& id, const QString& extra = QString())
{
    return QStringLiteral(
               "{\"id\":\"%1\",\"url\":\"https://example.org/%1\",\"button\":\"看看\",\"title\":\"标题%1\","
               "\"msg\":\"正文\",\"enabled\":true%2}")
        .arg(id, extra);
}

// The dates span the whole of 2026, so on the test's day only the count or the title can hold the
// banner back.
QString banner(const QString& title, int count = 99)
{
    return QStringLiteral(
               "{\"count\":%1,\"begin\":\"2026-01-01\",\"end\":\"2026-12-31\",\"deadline\":\"2026-12-31\","
               "\"id\":\"b1\",\"showtime\":0,\"title\":\"%2\",\"url\":\"https://example.org/b\"}")
        .arg(count)
        .arg(title);
}
} // namespace

class ServerNoticesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->loadPrefs();
        m_service = std::make_unique<ServiceTestState>();
        m_platform = std::make_unique<FakePlatform>();
        // Only the address is passed on, so m_platform has to stay alive while a test uses the
        // platform.
        PluginRegistrar::setMainRegistrar(&m_platform->registrar);
        m_now = kNow;
        // Reads the member at every call, so assigning m_now moves the clock in the middle of a
        // test.
        Clock::setNowOverride([this]() { return m_now; });
        // Thirty days is well past the update's delay of 10, so the waiting time does not get in
        // the way of other tests.
        setPref(QString::fromLatin1(PrefKeys::InstallTime), PrefValue(kNow.toMSecsSinceEpoch() - 30 * kDay));
        AppEnvironment::appVersion = QStringLiteral("1.5.0");
        AppEnvironment::appBuildNumber = 10;
        m_draws = 0;
        // Counts each request as well as answering it, which shows whether a draw was needed at
        // all.
        ServerNotices::setRandomOverride([this]() {
            ++m_draws;
            return m_draw;
        });
    }
    void cleanup()
    {
        // Both overrides capture this object and are taken away before the state behind them goes.
        ServerNotices::setRandomOverride({});
        Clock::setNowOverride({});
        m_platform.reset();
        m_service.reset();
        m_env.reset();
    }

    void compareVersions_data();
    void compareVersions();
    void updateRollOut_data();
    void updateRollOut();
    void updateWaitsAndIgnores_data();
    void updateWaitsAndIgnores();
    void updateButtonsNeverRunAnInstaller();
    void brokenUpdateIsLogged();
    void messagesShowOncePerId_data();
    void messagesShowOncePerId();
    void messageEndIsTodaysMidnight_data();
    void messageEndIsTodaysMidnight();
    void messageButtonOpensOnlyWebAddresses();
    void brokenMessageSkipsTheRest();
    void badDatesOfSilentEntriesLeaveTheRest();
    void bannerCountsAndHides();
    void emptyBannerTitleSkipsOtherNotices();
    void startTaskRunsOnlyInAnOpenHome();

private:
    // Stores the raw JSON text as the service would have delivered it; the notices parse it when
    // they run.
    void config(const QString& key, const QString& value) { m_service->hosts().storeConfigValue(key, value); }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ServiceTestState> m_service;
    std::unique_ptr<FakePlatform> m_platform;
    QDateTime m_now;
    // The number handed out for each draw. updateRollOut alone sets it.
    int m_draw = 0;
    int m_draws = 0;
};

void ServerNoticesTest::compareVersions_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("result");
    QTest::newRow("equal") << QStringLiteral("1.2.3") << QStringLiteral("1.2.3") << 0;
    // A missing part is lower than a written zero, so 1.2 and 1.2.0 are not equal.
    QTest::newRow("shorter is lower") << QStringLiteral("1.2") << QStringLiteral("1.2.0") << -1;
    QTest::newRow("longer is higher") << QStringLiteral("1.2.0") << QStringLiteral("1.2") << 1;
    // Compared as text, "10" would come before "9".
    QTest::newRow("numeric not textual") << QStringLiteral("1.10") << QStringLiteral("1.9") << 1;
    QTest::newRow("lower") << QStringLiteral("1.9.9") << QStringLiteral("2") << -1;
    // The part "x" is read as 0, which makes 1.x equal to 1.0.
    QTest::newRow("junk part counts 0") << QStringLiteral("1.x") << QStringLiteral("1.0") << 0;
    QTest::newRow("empty bound") << QStringLiteral("1.5.0") << QString() << 1;
}

void ServerNoticesTest::compareVersions()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, result);
    QCOMPARE(ServerNotices::compareVersions(a, b), result);
}

void ServerNoticesTest::updateRollOut_data()
{
    // An item such as "12h30%" holds up to and including hour 12 and shows the update to 30 draws
    // in 100; the first item not yet past decides.
    QTest::addColumn<QString>("random");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("draw");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("draws");
    // Hour 7 falls under "8h0%". Even the lowest draw, 0, is not below 0, so nothing is shown.
    QTest::newRow("0% at 07:00") << QStringLiteral("8h0% 23h100%") << 7 << 0 << false << 1;
    // Hour 22 is past the first item and falls under "23h100%"; the highest draw used, 99, is
    // below 100.
    QTest::newRow("100% at 22:00") << QStringLiteral("8h0% 23h100%") << 22 << 99 << true << 1;
    // Hour 11 is past the only item, so the update is shown without a draw.
    QTest::newRow("no item applies") << QStringLiteral("10h30%") << 11 << 99 << true << 0;
    QTest::newRow("drawn below") << QStringLiteral("12h30%") << 12 << 29 << true << 1;
    // The draw has to be below the share: 29 passes in the row above, 30 does not.
    QTest::newRow("drawn at the share") << QStringLiteral("12h30%") << 12 << 30 << false << 1;
    QTest::newRow("no rule") << QString() << 3 << 99 << true << 0;
}

void ServerNoticesTest::updateRollOut()
{
    QFETCH(QString, random);
    QFETCH(int, hour);
    QFETCH(int, draw);
    QFETCH(bool, shown);
    QFETCH(int, draws);
    ScriptedSheets sheets;
    // Only the hour moves. The date stays, so the days since installation hardly change.
    m_now = QDateTime(kNow.date(), QTime(hour, 0));
    m_draw = draw;
    config(OnlineConfigKeys::UpdateInfo, updateInfo(random));
    ServerNotices::checkUpdate();
    // Tells an update shown by a lucky draw from one shown because no item applied.
    QCOMPARE(m_draws, draws);
    QCOMPARE(sheets.sheets.size(), shown ? 1 : 0);
    if (shown) {
        QCOMPARE(sheets.last()->title, QStringLiteral("发现新版本2.0"));
        QCOMPARE(sheets.last()->text, QStringLiteral("<b>新</b>"));
        // The order matters to other tests, which press these buttons by index: 0 ignores, 1
        // downloads.
        QCOMPARE(sheets.last()->actionLabels,
                 QStringList({QStringLiteral("忽略此版本"), QStringLiteral("下载")}));
    }
}

void ServerNoticesTest::updateWaitsAndIgnores_data()
{
    QTest::addColumn<qint64>("installedDaysAgo");
    QTest::addColumn<qint64>("buildNumber");
    QTest::addColumn<bool>("ignored");
    QTest::addColumn<bool>("shown");
    QTest::newRow("installed today, delay 10") << qint64(0) << qint64(10) << false << false;
    // The test adds half a day to this row, so 9.5 days must not be rounded up to the 10 required.
    QTest::newRow("nine and a half days") << qint64(9) << qint64(10) << false << false;
    // Exactly ten days is enough; the limit itself counts as waited.
    QTest::newRow("ten days") << qint64(10) << qint64(10) << false << true;
    // The offered code is 20 as well, and an equal build is not an update.
    QTest::newRow("same build") << qint64(30) << qint64(20) << false << false;
    QTest::newRow("ignored version") << qint64(30) << qint64(10) << true << false;
}

void ServerNoticesTest::updateWaitsAndIgnores()
{
    QFETCH(qint64, installedDaysAgo);
    QFETCH(qint64, buildNumber);
    QFETCH(bool, ignored);
    QFETCH(bool, shown);
    ScriptedSheets sheets;
    // Applies to the nine-day row alone; the others are whole days before noon.
    const qint64 halfDay = installedDaysAgo == 9 ? kDay / 2 : 0;
    setPref(QString::fromLatin1(PrefKeys::InstallTime),
            PrefValue(kNow.toMSecsSinceEpoch() - installedDaysAgo * kDay - halfDay));
    AppEnvironment::appBuildNumber = buildNumber;
    // The key ends in the update's code, here 20, so ignoring one version does not silence the
    // next.
    if (ignored)
        setPref(QStringLiteral("updateIgnore20"), PrefValue(true));
    config(OnlineConfigKeys::UpdateInfo, updateInfo(QString()));
    ServerNotices::checkUpdate();
    QCOMPARE(sheets.sheets.size(), shown ? 1 : 0);
}

void ServerNoticesTest::updateButtonsNeverRunAnInstaller()
{
    ScriptedSheets sheets;
    RecordedToasts toasts;
    config(OnlineConfigKeys::UpdateInfo, updateInfo(QString()));
    ServerNotices::checkUpdate();
    // Index 1 is the download button.
    QCOMPARE(sheets.press(QString(), 1), std::optional<bool>(true));
    QCOMPARE(m_platform->urlLauncher->launched,
             QList<QUrl>{QUrl(QStringLiteral("https://example.org/setup.exe"))});
    // The button opens the address in the browser and must leave no download folder in the cache.
    QVERIFY(!QFileInfo::exists(cacheDirPath() + QStringLiteral("/update")));

    // Calls the first sheet's ignore action directly, which stores the key for code 20.
    QCOMPARE(QCoro::waitFor(sheets.sheets.first().onAction(0)), true);
    QCOMPARE(getBoolPref(QStringLiteral("updateIgnore20"), false), true);

    // Code 21 is needed because 20 has just been ignored and would bring no second sheet.
    config(OnlineConfigKeys::UpdateInfo, updateInfo(QString(), QStringLiteral("file:///usr/bin/sh"), 21));
    ServerNotices::checkUpdate();
    QCOMPARE(sheets.press(QString(), 1), std::optional<bool>(true));
    QCOMPARE(toasts.texts(), QStringList{QStringLiteral("打开浏览器失败")});
    // Still the one address from before: the file address was answered with a toast and never
    // reached the launcher.
    QCOMPARE(m_platform->urlLauncher->launched.size(), 1);
}

void ServerNoticesTest::brokenUpdateIsLogged()
{
    ScriptedSheets sheets;
    // The code is a string instead of a number, and other fields are absent. The check has to log
    // this and return without a sheet.
    config(OnlineConfigKeys::UpdateInfo, QStringLiteral("{\"code\":\"20\",\"version\":\"2.0\"}"));
    ServerNotices::checkUpdate();
    QVERIFY(sheets.sheets.isEmpty());
    QVERIFY(!m_env->logLines.filter(QRegularExpression(QStringLiteral("^check update "))).isEmpty());
}

void ServerNoticesTest::messagesShowOncePerId_data()
{
    QTest::addColumn<QString>("recorded");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("after");
    // Each recorded id has a comma in front, so two ids shown from an empty record give ",1,2".
    QTest::newRow("two in one pass") << QString()
                                     << QStringList{QStringLiteral("标题1"), QStringLiteral("标题2")}
                                     << QStringLiteral(",1,2");
    // The record ",12" even begins with ",1", so a plain text search would wrongly hide message 1.
    QTest::newRow("12 does not hide 1")
        << QStringLiteral(",12") << QStringList{QStringLiteral("标题1"), QStringLiteral("标题2")}
        << QStringLiteral(",12,1,2");
    // The order of the recorded ids does not matter, and nothing is added a second time.
    QTest::newRow("shown before") << QStringLiteral(",2,1") << QStringList() << QStringLiteral(",2,1");
}

void ServerNoticesTest::messagesShowOncePerId()
{
    QFETCH(QString, recorded);
    QFETCH(QStringList, titles);
    QFETCH(QString, after);
    ScriptedSheets sheets;
    PrefKeys::MsgId.set(recorded);
    // With the app at 1.5.0, message 3 asks for at least 1.6, message 4 ends at 1.4.9 and message
    // 5 is disabled. That leaves 1 and 2 as candidates in every row.
    config(OnlineConfigKeys::Message,
           QLatin1Char('[') + message(QStringLiteral("1")) + QLatin1Char(',') + message(QStringLiteral("2")) +
               QLatin1Char(',') + message(QStringLiteral("3"), QStringLiteral(",\"minVer\":\"1.6\"")) +
               QLatin1Char(',') + message(QStringLiteral("4"), QStringLiteral(",\"maxVer\":\"1.4.9\"")) +
               QLatin1Char(',') +
               message(QStringLiteral("5")).replace(QStringLiteral("true"), QStringLiteral("false")) +
               QLatin1Char(']'));
    ServerNotices::showMessage();
    QStringList shown;
    for (const auto& sheet : sheets.sheets)
        shown << sheet.title;
    QCOMPARE(shown, titles);
    // Ids held back by version or switch are not recorded, so they can still appear once their
    // conditions are met.
    QCOMPARE(PrefKeys::MsgId.get(), after);
}

void ServerNoticesTest::messageEndIsTodaysMidnight_data()
{
    QTest::addColumn<int>("installMinutesFromMidnight");
    QTest::addColumn<bool>("shown");
    // The clock stands at noon, after the midnight at which the end date begins, and yet the
    // message is shown.
    QTest::newRow("installed before today") << -1 << true;
    QTest::newRow("installed at midnight") << 0 << true;
    // Installed at 01:00, later than the message's end at 00:00, so it is left out.
    QTest::newRow("installed later today") << 60 << false;
}

void ServerNoticesTest::messageEndIsTodaysMidnight()
{
    QFETCH(int, installMinutesFromMidnight);
    QFETCH(bool, shown);
    ScriptedSheets sheets;
    const QDateTime midnight(kNow.date(), QTime(0, 0));
    // Minutes become milliseconds: -1 gives 23:59 on the day before, 60 gives 01:00 on the day
    // itself.
    setPref(QString::fromLatin1(PrefKeys::InstallTime),
            PrefValue(midnight.toMSecsSinceEpoch() + installMinutesFromMidnight * 60000LL));
    config(OnlineConfigKeys::Message,
           QLatin1Char('[') + message(QStringLiteral("1"), QStringLiteral(",\"end\":\"2026-03-10\"")) +
               QLatin1Char(']'));
    ServerNotices::showMessage();
    QCOMPARE(sheets.sheets.size(), shown ? 1 : 0);
}

void ServerNoticesTest::messageButtonOpensOnlyWebAddresses()
{
    ScriptedSheets sheets;
    RecordedToasts toasts;
    // Both messages are shown; only the address of the second is turned into a local file.
    config(OnlineConfigKeys::Message,
           QLatin1Char('[') + message(QStringLiteral("1")) + QLatin1Char(',') +
               message(QStringLiteral("2"))
                   .replace(QStringLiteral("https://example.org/2"), QStringLiteral("file:///etc/passwd")) +
               QLatin1Char(']'));
    ServerNotices::showMessage();
    QCOMPARE(sheets.sheets.size(), 2);
    // This press lands on message 2. Its refused address yields false, whereas the working address
    // of message 1 yields true below.
    QCOMPARE(sheets.press(), std::optional<bool>(false));
    QCOMPARE(toasts.texts(), QStringList{QStringLiteral("打开浏览器失败")});
    QVERIFY(m_platform->urlLauncher->launched.isEmpty());
    QCOMPARE(QCoro::waitFor(sheets.sheets.first().onAction(0)), true);
    QCOMPARE(m_platform->urlLauncher->launched, QList<QUrl>{QUrl(QStringLiteral("https://example.org/1"))});
}

void ServerNoticesTest::badDatesOfSilentEntriesLeaveTheRest()
{
    ScriptedSheets sheets;
    // Message 2 counts as shown already, and message 1 is disabled below, so neither would come up
    // anyway.
    PrefKeys::MsgId.set(QStringLiteral(",2"));
    const QString badDate = QStringLiteral(",\"begin\":\"soon\"");
    config(
        OnlineConfigKeys::Message,
        QLatin1Char('[') +
            message(QStringLiteral("1"), badDate).replace(QStringLiteral("true"), QStringLiteral("false")) +
            QLatin1Char(',') + message(QStringLiteral("2"), badDate) + QLatin1Char(',') +
            message(QStringLiteral("3")) + QLatin1Char(']'));
    ServerNotices::showMessage();
    // The unreadable dates of 1 and 2 must not matter. If either stopped the pass, as a broken
    // entry does, message 3 would be lost.
    QCOMPARE(sheets.sheets.size(), 1);
    QCOMPARE(sheets.sheets.first().title, QStringLiteral("标题3"));
}

void ServerNoticesTest::brokenMessageSkipsTheRest()
{
    ScriptedSheets sheets;
    // The middle entry is enabled but lacks its title, text and address.
    config(OnlineConfigKeys::Message, QLatin1Char('[') + message(QStringLiteral("1")) +
                                          QStringLiteral(",{\"id\":\"2\",\"enabled\":true},") +
                                          message(QStringLiteral("3")) + QLatin1Char(']'));
    ServerNotices::showMessage();
    // Message 1 was shown before the broken entry was reached; message 3 behind it is not.
    QCOMPARE(sheets.sheets.size(), 1);
    QVERIFY(!m_env->logLines.filter(QRegularExpression(QStringLiteral("^showMessage "))).isEmpty());
    // Not even valid JSON: the call must return quietly, and the count stays at 1.
    config(OnlineConfigKeys::Message, QStringLiteral("[junk"));
    ServerNotices::showMessage();
    QCOMPARE(sheets.sheets.size(), 1);
}

void ServerNoticesTest::bannerCountsAndHides()
{
    HomeController home;
    // A count of 1 allows the banner one showing a day.
    config(OnlineConfigKeys::ButtonInfo, banner(QStringLiteral("活动"), 1));
    QVERIFY(ServerNotices::showButtonInfo(home));
    QVERIFY(!home.bannerHidden());
    QCOMPARE(home.bannerText(), QStringLiteral("活动"));
    QCOMPARE(home.bannerUrl(), QStringLiteral("https://example.org/b"));
    // The daily key carries the date of the replaced clock, the total key the banner's id.
    QCOMPARE(getIntPref(QStringLiteral("ShowButton20260310")), 1);
    QCOMPARE(getIntPref(QStringLiteral("ShowButtonTotalb1")), 1);
    // The banner hides again by itself; the showtime in the test data is 0.
    QVERIFY(waitUntil([&]() { return home.bannerHidden(); }, 2000));

    // The same day's second start: the daily count is spent, so the other notices run.
    ScriptedSheets sheets;
    config(OnlineConfigKeys::Message, QLatin1Char('[') + message(QStringLiteral("1")) + QLatin1Char(']'));
    ServerNotices::runStartNotices(home);
    QCOMPARE(sheets.sheets.size(), 1);
    // A new day means a new key that starts at 0. The total already stands at 1 and does not block
    // the banner, so the count limits the day only.
    m_now = kNow.addDays(1);
    QVERIFY(ServerNotices::showButtonInfo(home));
    QCOMPARE(getIntPref(QStringLiteral("ShowButton20260311")), 1);
}

void ServerNoticesTest::emptyBannerTitleSkipsOtherNotices()
{
    HomeController home;
    ScriptedSheets sheets;
    bool tipShown = false;
    config(OnlineConfigKeys::ButtonInfo, banner(QString()));
    config(OnlineConfigKeys::Message, QLatin1Char('[') + message(QStringLiteral("1")) + QLatin1Char(']'));
    // The callback would report the tip, the last thing a start can show.
    ServerNotices::runStartNotices(home, [&]() { tipShown = true; });
    QVERIFY(home.bannerHidden());
    // A banner without a title is not displayed but still claims the start, so neither messages
    // nor the tip follow.
    QVERIFY(sheets.sheets.isEmpty());
    QVERIFY(!tipShown);
    // No showing took place, so neither counter may move.
    QCOMPARE(getIntPref(QStringLiteral("ShowButton20260310")), 0);
    QCOMPARE(getIntPref(QStringLiteral("ShowButtonTotalb1")), 0);
}

void ServerNoticesTest::startTaskRunsOnlyInAnOpenHome()
{
    ScriptedSheets sheets;
    config(OnlineConfigKeys::Message, QLatin1Char('[') + message(QStringLiteral("1")) + QLatin1Char(',') +
                                          message(QStringLiteral("2")) + QLatin1Char(']'));
    HomeController closed;
    QSignalSpy closedTips(&closed, &HomeController::snackBarRequested);
    closed.start();
    // Closed before its delayed task is due.
    closed.close();
    HomeController open;
    QSignalSpy openTips(&open, &HomeController::snackBarRequested);
    open.start();
    // Stops one second short of the delay, to prove that nothing is shown early.
    QTest::qWait(HomeController::kStartTaskMillis - 1000);
    QVERIFY(sheets.sheets.isEmpty());
    QVERIFY(waitUntil([&]() { return !sheets.sheets.isEmpty(); }, 3000));
    // Leaves time for a stray second run to show itself before the counts are taken.
    QTest::qWait(300);
    // The closed home's task never ran; the open one showed the messages and one tip.
    QCOMPARE(sheets.sheets.size(), 2);
    QCOMPARE(openTips.size(), 1);
    QCOMPARE(closedTips.size(), 0);
    // Each id appears once, so the messages went through a single pass.
    QCOMPARE(PrefKeys::MsgId.get(), QStringLiteral(",1,2"));
}

// Runs with a QCoreApplication: the delayed tasks need an event loop but no display.
QTEST_GUILESS_MAIN(ServerNoticesTest)
#include "tst_server_notices.moc"
