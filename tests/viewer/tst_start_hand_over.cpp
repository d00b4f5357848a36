/*
 * Runs the start hand-over against scripted sheets, recorded toasts and test preferences. One test
 * times how long the hand-over callback is held back while books load. The other seeds the
 * preferences with a failed image and its error count, then answers the sheet that appears and
 * checks image, preferences and callback. Both count callback runs in a local variable and pass a
 * shared Once into the guard.
 */
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/viewer/start_hand_over.h"
#include "tests/library/library_test_support.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/scripted_sheets.h"
#include "tests/support/test_environment.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

namespace {
// The timer lives in the coroutine frame, so it survives the suspension; the event loop must run
// for it to fire.
QCoro::Task<> slowLoad(int millis)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(millis);
    co_await timer;
}
} // namespace

class StartHandOverTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void waitsAtLeast200ms_data();
    void waitsAtLeast200ms();
    void faultyImage_data();
    void faultyImage();
};

void StartHandOverTest::waitsAtLeast200ms_data()
{
    QTest::addColumn<int>("loadMillis");
    QTest::addColumn<int>("atLeast");
    QTest::addColumn<int>("below");
    QTest::newRow("quick books: the start page still shows 200 ms") << 0 << 195 << 450;
    // Default Qt timers are coarse and may fire about 5% early, so a 320 ms load can end near 304
    // ms; the lower bound of 300 allows for that.
    QTest::newRow("slow books: no wait on top") << 320 << 300 << 560;
}

void StartHandOverTest::waitsAtLeast200ms()
{
    QFETCH(int, loadMillis);
    QFETCH(int, atLeast);
    QFETCH(int, below);
    TestEnvironment env;
    env.loadPrefs();
    ScriptedSheets sheets;
    int shown = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 at = 0;
    StartHandOver::LoadBooks load;
    // At 0 ms the load stays default-constructed, so the quick row passes no load coroutine at
    // all.
    if (loadMillis > 0)
        load = [loadMillis]() { return slowLoad(loadMillis); };
    const auto once = std::make_shared<StartHandOver::Once>();
    auto task = StartHandOver::scoreImageErrorGuard(
        once,
        [&]() {
            ++shown;
            at = clock.elapsed();
        },
        load);
    QVERIFY(LibraryTest::finishes(task));
    QCOMPARE(shown, 1);
    QVERIFY2(at >= atLeast && at < below, qPrintable(QString::number(at)));
    QVERIFY(sheets.texts(QStringLiteral("confirm")).isEmpty());
    // The hand-over happens once.
    QVERIFY(LibraryTest::finishes(StartHandOver::finishStartSequence(once, [&]() { ++shown; })));
    QCOMPARE(shown, 1);
}

void StartHandOverTest::faultyImage_data()
{
    QTest::addColumn<int>("errorCount");
    QTest::addColumn<bool>("choosesDelete");
    QTest::addColumn<bool>("scalingSwitchedOn");
    // The two rows sit on either side of a limit: a count of 3 expects scaling and its toast, a
    // count of 2 expects the sheet alone.
    QTest::newRow("three failures: compression on, then 删除") << 3 << true << true;
    QTest::newRow("two failures: only the sheet, closed without deleting") << 2 << false << false;
}

void StartHandOverTest::faultyImage()
{
    QFETCH(int, errorCount);
    QFETCH(bool, choosesDelete);
    QFETCH(bool, scalingSwitchedOn);
    TestEnvironment env;
    env.loadPrefs();
    RecordedToasts toasts;
    ScriptedSheets sheets;
    const QString image = joinPath(dataRootPath(), QStringLiteral("赞美诗/歌谱/3恩典.jpg"));
    QVERIFY(LibraryTest::writeFile(image, "broken"));
    PrefKeys::ErrorImagePath.set(image);
    PrefKeys::ErrorCount.set(errorCount);
    PrefKeys::BookName.set(QStringLiteral("赞美诗"));
    PrefKeys::SongNo.set(3);
    int shown = 0;
    const auto once = std::make_shared<StartHandOver::Once>();
    // The guard's task ends while the sheet is still unanswered, which is why shown is still 0
    // below.
    QVERIFY(LibraryTest::finishes(StartHandOver::scoreImageErrorGuard(once, [&shown]() { ++shown; })));
    // The start must not reopen the score that failed.
    QCOMPARE(PrefKeys::BookName.get(), QString());
    QCOMPARE(PrefKeys::SongNo.get(), -1);
    QCOMPARE(PrefKeys::UseScale.get(), scalingSwitchedOn);
    QCOMPARE(toasts.texts().contains(QStringLiteral("已自动为您设置了歌谱压缩处理来减少崩溃几率~")),
             scalingSwitchedOn);
    QCOMPARE(sheets.texts(QStringLiteral("confirm")), QStringList{StartHandOver::errorSheetText(image)});
    QCOMPARE(sheets.last()->actionLabels, QStringList{QStringLiteral("删除")});
    QCOMPARE(shown, 0);
    if (choosesDelete) {
        bool closes = false;
        // Captures nothing: the task and result pointer are parameters, so they are kept in the
        // coroutine frame across the co_await.
        auto answer = [](QCoro::Task<bool> task, bool* out) -> QCoro::Task<> {
            *out = co_await std::move(task);
        };
        QVERIFY(LibraryTest::finishes(answer(sheets.last()->onAction(0), &closes)));
        QVERIFY(closes);
        QVERIFY(!QFile::exists(image));
    } else {
        sheets.last()->onClose();
        QVERIFY(QFile::exists(image));
    }
    // Closing the sheet yields no task to await here, so the hand-over is polled for.
    QVERIFY(waitUntil([&shown]() { return shown == 1; }));
    // The user has chosen: the sheet does not come back at the next start.
    QCOMPARE(PrefKeys::ErrorImagePath.get(), QString());
    QCOMPARE(PrefKeys::ErrorCount.get(), 0);
}

QTEST_GUILESS_MAIN(StartHandOverTest)
#include "tst_start_hand_over.moc"
