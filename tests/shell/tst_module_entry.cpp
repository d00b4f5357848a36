/*
 * Starts the module through ModuleEntry::main() on a fake platform and checks the exit codes, the
 * window options and the state a start leaves behind. The arguments choose between a projection
 * window and the main start, and the tests cover both along with failing starts. Before each data
 * row init() builds a new environment, platform and window, and cleanup() takes them down again.
 * The last test leaves the entry point aside and asks QtWindowManager itself how it treats a size
 * below the minimum.
 */
#include "app/core/app_environment.h"
#include "app/core/preferences.h"
#include "app/core/registry.h"
#include "app/shell/app_service.h"
#include "app/shell/module_entry.h"
#include "app/shell/system_color_scheme.h"
#include "app/shell/ui/root_view.h"
#include "app/shell/ui/start_page.h"
#include "plugins/window_manager/qt_window_manager.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_environment.h"

#include <QFile>
#include <QTest>
#include <QTimer>

namespace {
// The file is closed when f goes out of scope, so the bytes are on disk before the caller goes on.
// A failed QVERIFY is recorded but returns only from this helper, not from the calling test.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Runs the application loop the way the host does and answers its exit code; -99 when the
// start never asked to end.
int exitCodeOfLoop()
{
    // Ends the loop after three seconds if nothing else does. Being local, it is gone on return
    // and cannot disturb a later loop.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, []() { QCoreApplication::exit(-99); });
    guard.start(3000);
    // exit() works only on a running loop, so a failing start has to make its request from inside
    // exec() for its code to arrive here.
    return QCoreApplication::exec();
}
} // namespace

class ModuleEntryTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A fixed answer replaces the system's colour scheme, so results do not depend on the
        // machine. QtTest calls initTestCase() once, before the first test.
        SystemColorScheme::instance().setOverride([]() { return false; });
    }
    void init();
    void cleanup();
    void projectionArguments_data();
    void projectionArguments();
    void mainStartWindowOptions_data();
    void mainStartWindowOptions();
    void failedStartExitsNonZero_data();
    void failedStartExitsNonZero();
    void storedSizeBelowMinimumIsRaised();

private:
    void point(FakeDeviceInfo* device) const;
    // Declared in the order they are built, so destruction in reverse also ends with the
    // environment.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<FakePlatform> m_platform;
    std::unique_ptr<QWidget> m_window;
};

// QtTest runs this before each data row, so no row sees the window or platform of another. point()
// needs both the environment's folders and the platform's device, so it comes after both.
void ModuleEntryTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_platform = std::make_unique<FakePlatform>();
    point(m_platform->deviceInfo);
    m_window = std::make_unique<QWidget>();
}

// Reverse order of init(): the window goes first and the environment, whose folders the others
// use, last.
void ModuleEntryTest::cleanup()
{
    m_window.reset();
    m_platform.reset();
    m_env.reset();
}

// Makes the fake device report the environment's own folders, so a start reads and writes there.
// failedStartExitsNonZero() empties one of them afterwards to make a start fail.
void ModuleEntryTest::point(FakeDeviceInfo* device) const
{
    device->support = m_env->supportDir();
    device->documents = m_env->documentsDir();
    device->cache = m_env->cacheDir();
}

// Only the first row is complete; the others each spoil one part of the mode, id and map sequence.
void ModuleEntryTest::projectionArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("runs");
    const QString map =
        QStringLiteral("{\"path\":\"/data/赞美诗/歌谱/12.jpg\",\"name\":\"12\",\"aspectRatio\":0.7}");
    QTest::newRow("window id and map") << QStringList{"multi_window", "3", map} << true;
    QTest::newRow("only the mode") << QStringList{"multi_window"} << false;
    QTest::newRow("no argument map") << QStringList{"multi_window", "3"} << false;
    QTest::newRow("id is not a number") << QStringList{"multi_window", "three", map} << false;
    // The id must be a whole number: 3.5 is refused, not cut down to 3.
    QTest::newRow("id with a fraction") << QStringList{"multi_window", "3.5", map} << false;
    QTest::newRow("empty argument map") << QStringList{"multi_window", "3", ""} << false;
    QTest::newRow("broken JSON") << QStringList{"multi_window", "3", "{\"path\":"} << false;
    // Parsing is not enough; valid JSON that holds a list is refused like broken JSON.
    QTest::newRow("JSON that is not a map") << QStringList{"multi_window", "3", "[\"path\"]"} << false;
}

void ModuleEntryTest::projectionArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, runs);
    HostContext context{m_window.get(), &m_platform->registrar};
    const int code = ModuleEntry::main(&context, arguments);
    // The result comes straight from main() here: 0 when the projection runs, 1 when it is
    // refused.
    QCOMPARE(code, runs ? 0 : 1);
    FakeWindowManager* wm = m_platform->windowManager;
    // A projection window that cannot run is closed rather than left invisible.
    QCOMPARE(wm->destroyed, !runs);
    // The window id is part of the page's object name, so the 3 from the arguments must have
    // reached the page.
    QCOMPARE(m_window->findChild<QWidget*>(QStringLiteral("ProjectionPage3")) != nullptr, runs);
    if (runs) {
        QCOMPARE(wm->optionsSeen.size(), 1);
        const WindowOptions& o = wm->optionsSeen.constFirst();
        QVERIFY(o.alwaysOnTop && o.fullScreen && o.titleBarHidden && o.windowButtonVisibility);
        QVERIFY(wm->visible);
        QVERIFY(wm->calls.contains(QStringLiteral("focus")));
    }
    // Nothing of the main start runs in this mode.
    QCOMPARE(m_platform->wakeLock->enableCalls, 0);
    QCOMPARE(m_platform->hotKeys->unregisterAllCalls, 0);
    QVERIFY(!Registry::isRegistered<AppService>());
    QVERIFY(Preferences::instance().filePath().isEmpty());
}

// Sizes other than the default 800 by 600 are expected only where the stored file holds usable
// values.
void ModuleEntryTest::mainStartWindowOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("stored"); // the preference file before the start; "" for none
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<int>("wakeLockRequests");
    QTest::newRow("first start") << QStringList{} << QByteArray() << QSizeF(800, 600) << 1;
    QTest::newRow("another first argument")
        << QStringList{"--debug"} << QByteArray() << QSizeF(800, 600) << 1;
    // Both numbers are written with a decimal point, which is what makes them count as stored
    // sizes; the next row has 1024 and 700 without one and falls back to 800 by 600.
    QTest::newRow("stored size") << QStringList{}
                                 << QByteArray("{\"WindowWidth\":1024.0,\"WindowHeight\":700.5}")
                                 << QSizeF(1024, 700.5) << 1;
    QTest::newRow("size stored as integers is the wrong type")
        << QStringList{} << QByteArray("{\"WindowWidth\":1024,\"WindowHeight\":700}") << QSizeF(800, 600)
        << 1;
    // Only a stored false suppresses the wake lock request; a missing entry acts like true.
    QTest::newRow("IsWakeLock false")
        << QStringList{} << QByteArray("{\"IsWakeLock\":false}") << QSizeF(800, 600) << 0;
    QTest::newRow("IsWakeLock true") << QStringList{} << QByteArray("{\"IsWakeLock\":true}")
                                     << QSizeF(800, 600) << 1;
}

void ModuleEntryTest::mainStartWindowOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, stored);
    QFETCH(QSizeF, size);
    QFETCH(int, wakeLockRequests);
    // The file must exist before main() runs, because the start loads the preferences. An empty
    // array stands for no file at all.
    if (!stored.isEmpty())
        writeBytes(m_env->prefsPath(), stored);
    HostContext context{m_window.get(), &m_platform->registrar};
    QCOMPARE(ModuleEntry::main(&context, arguments), 0);

    FakeWindowManager* wm = m_platform->windowManager;
    QCOMPARE(wm->optionsSeen.size(), 1);
    const WindowOptions& o = wm->optionsSeen.constFirst();
    QCOMPARE(o.size, size);
    QVERIFY(o.center);
    // The minimum is the same whatever size was stored.
    QCOMPARE(o.minimumSize, QSizeF(400, 550));
    // Alpha 0 asks for a fully transparent window background.
    QCOMPARE(o.background.alpha(), 0);
    QVERIFY(!o.fullScreen);
    QVERIFY(wm->visible);
    QVERIFY(wm->calls.contains(QStringLiteral("focus")));
    // Closing is intercepted after a main start, so a close request does not end the window by
    // itself.
    QVERIFY(wm->preventClose);
    QCOMPARE(m_platform->wakeLock->enableCalls, wakeLockRequests);
    QCOMPARE(m_platform->hotKeys->unregisterAllCalls, 1);

    QCOMPARE(Preferences::instance().filePath(), m_env->prefsPath());
    QCOMPARE(AppEnvironment::supportDir, m_env->supportDir());
    QCOMPARE(AppEnvironment::appVersion, QStringLiteral("6.2.1"));
    QCOMPARE(AppEnvironment::appBuildNumber, qint64(113));
    QVERIFY(AppEnvironment::isOnline());
    auto* root = RootView::instance();
    // The root view must sit in the window passed through the HostContext, not in one of its own.
    QVERIFY(root && root->window() == m_window.get());
    auto* page = qobject_cast<StartPage*>(root->page());
    QVERIFY(page);
    // The page and the Registry must share one AppService; a second instance would fail here.
    QCOMPARE(page->service(), Registry::find<AppService>());
}

// Exit codes tell the stages apart: 3 for any missing folder, 4 for the window manager.
void ModuleEntryTest::failedStartExitsNonZero_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("no application support folder") << "support" << 3;
    QTest::newRow("no documents folder") << "documents" << 3;
    QTest::newRow("no cache folder") << "cache" << 3;
    QTest::newRow("window manager fails") << "windowManager" << 4;
}

// Breaks one thing per row after init() has set up a working platform, so each exit code has a
// single cause. In the window manager row the folders are fine, so that start gets as far as
// loading the preferences before it fails.
void ModuleEntryTest::failedStartExitsNonZero()
{
    QFETCH(QString, failure);
    QFETCH(int, exitCode);
    FakeDeviceInfo* device = m_platform->deviceInfo;
    if (failure == QLatin1String("support"))
        device->support.reset();
    else if (failure == QLatin1String("documents"))
        device->documents.reset();
    else if (failure == QLatin1String("cache"))
        device->cache.reset();
    else
        m_platform->windowManager->initializeFails = true;
    HostContext context{m_window.get(), &m_platform->registrar};
    // The return value is not looked at; the exit code under test is the one the application loop
    // ends with.
    ModuleEntry::main(&context, {});
    QCOMPARE(exitCodeOfLoop(), exitCode);
    // The window never shows and no start page is built.
    QVERIFY(!m_platform->windowManager->visible);
    QVERIFY(m_platform->windowManager->optionsSeen.isEmpty());
    QVERIFY(!Registry::isRegistered<AppService>());
    // Preferences are loaded only once the folders are known.
    QCOMPARE(Preferences::instance().filePath().isEmpty(), failure != QLatin1String("windowManager"));
}

void ModuleEntryTest::storedSizeBelowMinimumIsRaised()
{
    // The real window manager, as the host registers it.
    QtWindowManager wm(m_window.get());
    QVERIFY(wm.ensureInitialized());
    WindowOptions options;
    // Below the minimum in both directions, so width and height are each put to the test.
    options.size = QSizeF(300, 320);
    options.minimumSize = QSizeF(400, 550);
    options.center = true;
    bool ready = false;
    // The callback may come after this call returns, and it writes to a local by reference, so the
    // test waits for it before going on.
    wm.waitUntilReadyToShow(options, [&]() { ready = true; });
    QVERIFY(waitUntil([&]() { return ready; }));
    wm.show();
    // Each side is raised on its own: 300 becomes 400 and 320 becomes 550. The proportions of the
    // requested size are not kept.
    QCOMPARE(m_window->size(), QSize(400, 550));
}

QTEST_MAIN(ModuleEntryTest)
#include "tst_module_entry.moc"
