/*
 * Checks which usage tip is shown next, given the tips already used. The used ones are kept in the
 * preference UsedNotes as markers such as <100><101>, run together in one string. Each row stores
 * such a string, asks for a tip, and reads the outcome from the controller's snack bar signal and
 * from the preference afterwards.
 */
#include "app/core/preferences.h"
#include "app/shell/home_controller.h"
#include "app/shell/usage_tips.h"
#include "tests/support/test_environment.h"

#include <QSignalSpy>
#include <QTest>

class UsageTipsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nextTipInTableOrder_data();
    void nextTipInTableOrder();
};

void UsageTipsTest::nextTipInTableOrder_data()
{
    QTest::addColumn<QString>("used");
    QTest::addColumn<int>("shownId");
    QTest::addColumn<int>("seconds");
    QTest::newRow("first start") << QString() << 100 << 5;
    QTest::newRow("after 100 and 101") << QStringLiteral("<100><101>") << 102 << 15;
    // With 107 absent from the ids, the table runs from 106 straight to 108; here the gap at 106
    // is filled although 108 was already used.
    QTest::newRow("only 106 left") << QStringLiteral("<100><101><102><103><104><105><108>") << 106 << 10;
    QTest::newRow("all eight") << QStringLiteral("<100><101><102><103><104><105><106><108>") << 0 << 0;
    // Only a whole id in angle brackets counts: the bare 100 and 101 are ignored, and <10> does
    // not stand for 100.
    QTest::newRow("junk is no marker") << QStringLiteral("100,101<10>") << 100 << 5;
}

void UsageTipsTest::nextTipInTableOrder()
{
    QFETCH(QString, used);
    QFETCH(int, shownId);
    QFETCH(int, seconds);
    TestEnvironment env;
    env.loadPrefs();
    setPref(QStringLiteral("UsedNotes"), prefText(used));
    HomeController home;
    QSignalSpy snacks(&home, &HomeController::snackBarRequested);
    UsageTips::showUsageTip(home);
    // Id 0 stands for no tip left: no signal may come and the stored text must stay as it was.
    if (shownId == 0) {
        QCOMPARE(snacks.size(), 0);
        QCOMPARE(getStringPref(QStringLiteral("UsedNotes")), used);
        return;
    }
    QCOMPARE(snacks.size(), 1);
    QCOMPARE(snacks.at(0).at(0).toString(), QStringLiteral("使用说明"));
    const auto& tips = UsageTips::tips();
    // The text is looked up by id in the table itself, so rewording a tip does not break the test.
    const auto it =
        std::find_if(tips.begin(), tips.end(), [&](const auto& tip) { return tip.id == shownId; });
    QVERIFY(it != tips.end());
    QCOMPARE(snacks.at(0).at(1).toString(), it->text);
    QCOMPARE(snacks.at(0).at(2).toInt(), seconds * 1000);
    // The new marker is appended to what was there, junk included: the last row ends as
    // 100,101<10><100>.
    QCOMPARE(getStringPref(QStringLiteral("UsedNotes")), used + QStringLiteral("<%1>").arg(shownId));
}

QTEST_GUILESS_MAIN(UsageTipsTest)
#include "tst_usage_tips.moc"
