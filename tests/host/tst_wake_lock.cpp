/*
 * Checks that the D-Bus wake lock neither blocks its caller nor loses a switch made while the
 * desktop has yet to answer. A private dbus-daemon is started and its address put into the
 * environment, and a fake screen saver answers on that bus from its own thread. Each data row
 * turns a fresh lock on, applies switches before and after the delayed answer, and then compares
 * the cookies released with the one granted. The fake lives through all rows, so its counters are
 * read as differences from the row's start.
 */
#include "plugins/wake_lock/dbus_wake_lock.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <sys/prctl.h>

// A desktop screen saver that takes its time to grant an inhibition, on a thread of its own so
// that it answers while the app's thread is busy.
class SlowScreenSaver : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    static constexpr int answerMs = 400;

    // This and the two readers below are called from the test's thread while the slots run on the
    // saver's thread, hence the lock and the returned copies.
    uint lastCookie()
    {
        QMutexLocker lock(&m_mutex);
        return m_cookie;
    }
    int answered()
    {
        QMutexLocker lock(&m_mutex);
        return m_answered;
    }
    QList<uint> released()
    {
        QMutexLocker lock(&m_mutex);
        return m_released;
    }

public Q_SLOTS:
    uint Inhibit(const QString&, const QString&)
    {
        // Tells Qt to send no reply when the slot returns; the 0 at the end is dropped, and the
        // caller gets its cookie from the timer below.
        setDelayedReply(true);
        // The message and the connection can be asked for only while the slot runs, so both are
        // copied for the later reply.
        const QDBusMessage call = message();
        const QDBusConnection bus = connection();
        uint cookie;
        {
            QMutexLocker lock(&m_mutex);
            // Incremented before use, so the first cookie is 1 and each request gets a new one,
            // even while an earlier answer is still due.
            cookie = ++m_cookie;
        }
        QTimer::singleShot(answerMs, this, [this, call, bus, cookie]() {
            bus.send(call.createReply(cookie));
            QMutexLocker lock(&m_mutex);
            // Counted after the send, so once the test sees the new number the reply is already on
            // its way.
            ++m_answered;
        });
        return 0;
    }
    void UnInhibit(uint cookie)
    {
        QMutexLocker lock(&m_mutex);
        m_released.append(cookie);
    }

private:
    QMutex m_mutex;
    uint m_cookie = 0;
    int m_answered = 0;
    QList<uint> m_released;
};

class WakeLockTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void inhibitsWithoutWaitingForTheDesktop_data();
    void inhibitsWithoutWaitingForTheDesktop();

private:
    QProcess m_bus;
    QThread m_saverThread;
    // Stays null when initTestCase skips before creating it; cleanupTestCase tests for that.
    SlowScreenSaver* m_saver = nullptr;
};

void WakeLockTest::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        QSKIP("dbus-daemon is not installed (Debian package dbus-daemon)");
    // Runs in the child before the daemon starts: the kernel will send it SIGTERM when its parent
    // dies, so a crashed test leaves no daemon behind.
    m_bus.setChildProcessModifier([]() { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    // The daemon prints its address once it is ready, so the first output also marks the moment
    // when clients may connect.
    QVERIFY(m_bus.waitForStarted(5000) && m_bus.waitForReadyRead(5000));
    const QByteArray address = m_bus.readLine().trimmed();
    // Set before the first lock is made, because Qt reads the address when the session bus is
    // first opened and keeps that connection.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    m_saver = new SlowScreenSaver;
    m_saver->moveToThread(&m_saverThread);
    m_saverThread.start();
    bool registered = false;
    // The registration runs on the saver's thread while this one blocks, which keeps the reference
    // to the local flag valid. The thread has to be running by now, or the call would wait
    // forever.
    QMetaObject::invokeMethod(
        m_saver,
        [this, address, &registered]() {
            auto bus =
                QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("screen saver"));
            registered = bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), m_saver,
                                            QDBusConnection::ExportAllSlots) &&
                         bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
        },
        Qt::BlockingQueuedConnection);
    QVERIFY(registered);
}

void WakeLockTest::cleanupTestCase()
{
    if (m_saver) {
        // Queued to the saver's own thread, where its timers live; a deferred deletion is still
        // carried out as that thread finishes.
        QMetaObject::invokeMethod(m_saver, &QObject::deleteLater);
        m_saverThread.quit();
        m_saverThread.wait();
    }
    m_bus.terminate();
    m_bus.waitForFinished(5000);
}

void WakeLockTest::inhibitsWithoutWaitingForTheDesktop_data()
{
    // The switches made before the desktop's answer arrives, then after it.
    QTest::addColumn<QString>("beforeAnswer");
    // Both columns hold steps separated by spaces, and an empty text means no step. The last
    // column says whether the cookie must have been given back by the end, so "off on" before the
    // answer expects false: the grant is kept.
    QTest::addColumn<QString>("afterAnswer");
    QTest::addColumn<bool>("released");
    QTest::newRow("stays on") << ""
                              << "" << false;
    QTest::newRow("off after the answer") << ""
                                          << "off" << true;
    QTest::newRow("off before the answer") << "off"
                                           << "" << true;
    QTest::newRow("off and on before the answer") << "off on"
                                                  << "" << false;
    QTest::newRow("off and on, then off") << "off on"
                                          << "off" << true;
}

void WakeLockTest::inhibitsWithoutWaitingForTheDesktop()
{
    QFETCH(QString, beforeAnswer);
    QFETCH(QString, afterAnswer);
    QFETCH(bool, released);
    // The saver has served the earlier rows too, so only what comes on top of these two numbers
    // belongs to this row.
    const int answeredBefore = m_saver->answered();
    const qsizetype releasedBefore = m_saver->released().size();
    DBusWakeLock lock;
    const auto apply = [&lock](const QString& switches) {
        // Skipping empty parts turns "" into no steps at all; otherwise the one empty part would
        // count as a disable.
        for (const QString& step : switches.split(u' ', Qt::SkipEmptyParts))
            step == u"on" ? lock.enable() : lock.disable();
    };

    QElapsedTimer clock;
    clock.start();
    lock.enable();
    apply(beforeAnswer);
    // The desktop takes 400 ms; the UI thread must not wait for it.
    QVERIFY2(clock.elapsed() < SlowScreenSaver::answerMs / 2, qPrintable(QString::number(clock.elapsed())));
    // One answer more than before. The wait also ensures that the switches in afterAnswer do come
    // after it.
    QTRY_COMPARE(m_saver->answered(), answeredBefore + 1);
    QTest::qWait(100); // the answer reaches the lock
    apply(afterAnswer);
    if (released) {
        // The part of the list past the old size must be exactly one cookie, the latest granted; a
        // second release or another cookie fails.
        QTRY_COMPARE(m_saver->released().mid(releasedBefore), QList<uint>{m_saver->lastCookie()});
    } else {
        QTest::qWait(100); // time for a wrong release to reach the desktop
        QCOMPARE(m_saver->released().mid(releasedBefore), QList<uint>{});
    }
    QCOMPARE(lock.isEnabled(), !released);
    // Rows that end switched on give their cookie back here and wait for it, so a late release
    // cannot be counted in the next row.
    if (lock.isEnabled()) {
        lock.disable();
        QTRY_COMPARE(m_saver->released().mid(releasedBefore), QList<uint>{m_saver->lastCookie()});
    }
}

QTEST_GUILESS_MAIN(WakeLockTest)
#include "tst_wake_lock.moc"
