/*
 * Checks the clock helpers: seconds counted from the local start of 2010, the current time in
 * seconds and milliseconds, date text in both directions, and the stored install time. The process
 * zone is put eight hours ahead of UTC during static initialisation, so a mix-up of local time and
 * UTC shows as an error of 28800 seconds. Tests that need a fixed moment create a TestEnvironment
 * and then replace the clock through Clock::setNowOverride; the install time test also moves that
 * clock and reloads the preferences.
 */
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/core/time_utils.h"
#include "tests/support/test_environment.h"

#include <QTest>
#include <QTimeZone>
#include <ctime>

namespace {
// A zone away from UTC, so "local" is told apart from UTC; set before Qt first reads the zone.
const bool g_zoneSet = []() {
    qputenv("TZ", "Asia/Shanghai");
    // The C library keeps its own zone data, and tzset makes it take up the TZ value just set.
    tzset();
    return true;
}();

QDateTime localTime(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}
} // namespace

class TimeUtilsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void secondsSince2010_data();
    void secondsSince2010();
    void nowSecondsFloors();
    void parseAndFormat();
    void installTimeIsFixedByTheFirstCall();
};

void TimeUtilsTest::initTestCase()
{
    QVERIFY(g_zoneSet);
    // Midnight of 2010 in UTC is 1262304000; eight hours ahead of UTC it comes 28800 seconds
    // earlier, at 1262275200. A zone that did not take effect is caught here, before the other
    // tests run.
    QCOMPARE(localTime(2010, 1, 1, 0, 0, 0).toSecsSinceEpoch(), qint64(1262304000 - 8 * 3600));
}

void TimeUtilsTest::secondsSince2010_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("2010-01-01 00:00:00 local") << localTime(2010, 1, 1, 0, 0, 0) << qint64(0);
    QTest::newRow("one day and a second later") << localTime(2010, 1, 2, 0, 0, 1) << qint64(86401);
    // The count goes below zero instead of stopping there: one second before the local start of
    // 2010 is -1.
    QTest::newRow("before 2010") << localTime(2009, 12, 31, 23, 59, 59) << qint64(-1);
}

void TimeUtilsTest::secondsSince2010()
{
    QFETCH(QDateTime, now);
    QFETCH(qint64, expected);
    TestEnvironment env;
    Clock::setNowOverride([now]() { return now; });
    // The leading :: picks the free function; without it the name would find this test method.
    QCOMPARE(::secondsSince2010(), expected);
}

void TimeUtilsTest::nowSecondsFloors()
{
    TestEnvironment env;
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(1700000000999, QTimeZone::utc());
    Clock::setNowOverride([moment]() { return moment; });
    // Rounding to the nearest second would give 1700000001; the 999 ms must be dropped.
    QCOMPARE(nowSeconds(), qint64(1700000000));
    QCOMPARE(nowMillis(), qint64(1700000000999));
}

void TimeUtilsTest::parseAndFormat()
{
    TestEnvironment env;
    const auto ms = parseDateTimeMillis(QStringLiteral("2023-05-06 07:08:09"));
    QVERIFY(ms.has_value());
    QCOMPARE(*ms, localTime(2023, 5, 6, 7, 8, 9).toMSecsSinceEpoch());
    QCOMPARE(formatDateTime(QDateTime::fromMSecsSinceEpoch(*ms)), QStringLiteral("2023-05-06 07:08:09"));
    QCOMPARE(formatDateTime(localTime(2023, 5, 6, 7, 8, 9), QStringLiteral("yyyyMMdd")),
             QStringLiteral("20230506"));
    QVERIFY(!parseDateTimeMillis(QStringLiteral("not a date")).has_value());
    // A date without the time its format asks for gives no value, not midnight of that day.
    QVERIFY(!parseDateTimeMillis(QStringLiteral("2023-05-06"), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                 .has_value());
}

void TimeUtilsTest::installTimeIsFixedByTheFirstCall()
{
    TestEnvironment env;
    env.loadPrefs();
    const QDateTime first = QDateTime::fromSecsSinceEpoch(1600000000, QTimeZone::utc());
    QDateTime now = first;
    // Captured by reference, so later assignments to now move the clock without a new override.
    Clock::setNowOverride([&now]() { return now; });
    const qint64 installed = installTimeMillis();
    QCOMPARE(installed, qint64(1600000000) * 1000);
    now = first.addSecs(3600);
    QCOMPARE(installTimeMillis(), installed);
    // And across runs: the value is read back from the file.
    QVERIFY(Preferences::instance().flush());
    // The flush has to come before this: after the reset, loadPrefs takes the install time from
    // what was written.
    Preferences::instance().reset();
    env.loadPrefs();
    now = first.addDays(30);
    QCOMPARE(installTimeMillis(), installed);
}

QTEST_GUILESS_MAIN(TimeUtilsTest)
#include "tst_time_utils.moc"
