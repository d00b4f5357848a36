/*
 * Puts the app's process-wide state back to empty, points its folders into a temporary directory
 * and collects log lines; the destructor clears the shared state again for the next test.
 * waitUntil() is separate and drives the event loop by polling.
 */
#include "tests/support/test_environment.h"

#include "app/core/app_environment.h"
#include "app/core/event_bus.h"
#include "app/core/image_reading.h"
#include "app/core/logger.h"
#include "app/core/paths.h"
#include "app/core/preferences.h"
#include "app/core/registry.h"
#include "app/core/time_utils.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTest>

TestEnvironment::TestEnvironment()
{
    Registry::clear();
    EventBus::instance().reset();
    Preferences::instance().reset();
    Clock::setNowOverride({});
    QDir().mkpath(supportDir());
    QDir().mkpath(documentsDir());
    QDir().mkpath(cacheDir());
    AppEnvironment::supportDir = supportDir();
    AppEnvironment::documentsDir = documentsDir();
    AppEnvironment::cacheDir = cacheDir();
    AppEnvironment::appVersion = QStringLiteral("6.2.1");
    AppEnvironment::currentConnectivity = {ConnectivityKind::wifi};
    Logger::setSink([this](const QString& line) { logLines << line; });
    // As the app's start sets them.
    ImageReading::setProcessLimits();
}

TestEnvironment::~TestEnvironment()
{
    Registry::clear();
    EventBus::instance().reset();
    Preferences::instance().reset();
    // The sink holds a pointer to this object, so it must go before logLines does.
    Logger::setSink({});
    Clock::setNowOverride({});
    // Delivers events still queued while the temporary folder exists, as members are destroyed
    // after this body.
    QCoreApplication::processEvents();
}

QString TestEnvironment::supportDir() const
{
    return m_dir.filePath(QStringLiteral("support"));
}

QString TestEnvironment::documentsDir() const
{
    return m_dir.filePath(QStringLiteral("documents"));
}

QString TestEnvironment::cacheDir() const
{
    return m_dir.filePath(QStringLiteral("cache"));
}

QString TestEnvironment::prefsPath() const
{
    return joinPath(supportDir(), QStringLiteral("Velmora.config"));
}

void TestEnvironment::loadPrefs()
{
    // The constructor does not load preferences, so a test can write the file at prefsPath()
    // first.
    setPrefsFileAndLoad(prefsPath());
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so even a time-out of 0 tests it once.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents() at the top level never runs deleteLater(); tests wait for deletions too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // processEvents() returns at once when nothing is pending; the pause keeps the loop from
        // spinning.
        QTest::qSleep(5);
    }
    return true;
}
