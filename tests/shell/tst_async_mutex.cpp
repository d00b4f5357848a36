/*
 * Checks that AsyncMutex serves its waiters in arrival order, passes the lock straight to the next
 * waiter on release, and gets it back when a coroutine holding a guard returns. The first two
 * tests share holdFor, whose log of entries and exits shows who held the lock and when. A QCoro
 * task runs up to its first suspension as soon as it is called, so the waiters are queued before
 * QCoro::waitFor spins the event loop that fires their timers.
 */
#include "app/core/async_mutex.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QTest>
#include <QTimer>
#include <vector>

using namespace std::chrono_literals;

namespace {
// Takes the lock, waits holdMs while holding it, and records its entry and exit.
QCoro::Task<> holdFor(AsyncMutex& mutex, QString name, int holdMs, QStringList& log)
{
    auto guard = co_await mutex.lock();
    log << name + QStringLiteral("+");
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(holdMs);
    // Even a hold of 0 ms suspends here until the event loop runs, so tasks started meanwhile find
    // the mutex taken.
    co_await timer;
    log << name + QStringLiteral("-");
}

QCoro::Task<> all(std::vector<QCoro::Task<>>& tasks)
{
    for (auto& t : tasks)
        co_await t;
}
} // namespace

class AsyncMutexTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void waitersRunInArrivalOrder_data();
    void waitersRunInArrivalOrder();
    void handOverCannotBeOvertaken();
    void guardReleasesOnEarlyExit();
};

void AsyncMutexTest::waitersRunInArrivalOrder_data()
{
    // Hold times that would reorder the waiters if the lock went to whoever wakes first.
    QTest::addColumn<QList<int>>("holdMs");
    QTest::newRow("equal holds") << QList<int>{5, 5, 5, 5};
    QTest::newRow("first holds longest") << QList<int>{40, 1, 20, 1};
    QTest::newRow("no waiting") << QList<int>{0, 0, 0};
}

void AsyncMutexTest::waitersRunInArrivalOrder()
{
    QFETCH(QList<int>, holdMs);
    AsyncMutex mutex;
    QStringList log;
    std::vector<QCoro::Task<>> tasks;
    QStringList expected;
    for (int i = 0; i < holdMs.size(); ++i) {
        const QString name = QString::number(i);
        tasks.push_back(holdFor(mutex, name, holdMs.at(i), log));
        expected << name + QStringLiteral("+") << name + QStringLiteral("-");
    }
    // With four holds the first task owns the lock and three wait. No timer can have fired yet, as
    // the event loop has not run.
    QCOMPARE(mutex.waiting(), static_cast<int>(holdMs.size()) - 1);
    QCoro::waitFor(all(tasks));
    QCOMPARE(log, expected);
    QVERIFY(!mutex.isLocked());
}

void AsyncMutexTest::handOverCannotBeOvertaken()
{
    AsyncMutex mutex;
    QStringList log;
    auto first = mutex.tryLock();
    QVERIFY(first.ownsLock());
    // Stops inside lock() because first still holds the mutex, so nothing is logged before
    // waitFor.
    auto waiter = holdFor(mutex, QStringLiteral("waiter"), 0, log);
    first.unlock();
    // The waiter owns the lock from the release on, even before it resumes.
    QVERIFY(mutex.isLocked());
    QVERIFY(!mutex.tryLock().ownsLock());
    QCoro::waitFor(waiter);
    QCOMPARE(log, QStringList({"waiter+", "waiter-"}));
    QVERIFY(mutex.tryLock().ownsLock());
}

void AsyncMutexTest::guardReleasesOnEarlyExit()
{
    AsyncMutex mutex;
    auto body = [&mutex](bool leaveEarly) -> QCoro::Task<int> {
        auto guard = co_await mutex.lock();
        // The guard is in scope at either return, so its destructor has to release the lock on
        // both paths.
        if (leaveEarly)
            co_return 1;
        co_return 2;
    };
    QCOMPARE(QCoro::waitFor(body(true)), 1);
    QVERIFY(!mutex.isLocked());
    QCOMPARE(QCoro::waitFor(body(false)), 2);
    QVERIFY(!mutex.isLocked());
}

QTEST_GUILESS_MAIN(AsyncMutexTest)
#include "tst_async_mutex.moc"
