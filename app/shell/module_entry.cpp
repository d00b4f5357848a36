#include "app/shell/module_entry.h"

#include "app/core/app_environment.h"
#include "app/core/image_reading.h"
#include "app/core/logger.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/platform/connectivity.h"
#include "app/platform/device_info.h"
#include "app/platform/hot_key_service.h"
#include "app/platform/multi_window.h"
#include "app/platform/wake_lock.h"
#include "app/platform/window_manager.h"
#include "app/shell/app_service.h"
#include "app/shell/close_cleanup.h"
#include "app/shell/connectivity_monitor.h"
#include "app/shell/home_controller.h"
#include "app/shell/initial_bindings.h"
#include "app/shell/projection_launcher.h"
#include "app/shell/start_sequence.h"
#include "app/shell/ui/main_page.h"
#include "app/shell/ui/root_view.h"
#include "app/shell/ui/start_page.h"
#include "app/shell/widget_services.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/text_styles.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#ifdef __GLIBC__
#include <malloc.h>
#endif

int velmora_module_main(HostContext* context, int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromUtf8(argv[i]);
    return ModuleEntry::main(context, arguments);
}

void ModuleEntry::failStart(const QString& message, int exitCode)
{
    logMessage(QStringLiteral("start failed: ") + message);
    std::fprintf(stderr, "velmora: %s\n", message.toUtf8().constData());
    // Queued, so it also ends a loop that has not started yet.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [exitCode]() { QCoreApplication::exit(exitCode); },
        Qt::QueuedConnection);
}

int ModuleEntry::main(HostContext* context, const QStringList& arguments)
{
    if (!context || !context->registrar) {
        failStart(QStringLiteral("the host gave no context"), 2);
        return 2;
    }
    // Projection windows run this entry again in the same process; setting the limits twice is harmless.
    ImageReading::setProcessLimits();
    if (!arguments.isEmpty() && arguments.constFirst() == QLatin1String("multi_window"))
        return projectionEntry(context, arguments);
    PluginRegistrar::setMainRegistrar(context->registrar);
    runMainStart(context);
    return 0;
}

int ModuleEntry::projectionEntry(HostContext* context, const QStringList& arguments)
{
    auto closeWindow = [context](const QString& why) {
        logError(QStringLiteral("multi_window"), why);
        if (auto* wm = context->registrar->find<WindowManager>())
            wm->destroy();
        else if (context->window)
            context->window->close();
        return 1;
    };
    if (arguments.size() < 2)
        return closeWindow(QStringLiteral("no window id"));
    bool ok = false;
    const qint64 windowId = arguments.at(1).toLongLong(&ok, 10);
    if (!ok)
        return closeWindow(QStringLiteral("FormatException: ") + arguments.at(1));
    if (arguments.size() < 3)
        return closeWindow(QStringLiteral("no argument map"));
    const QString argumentText = arguments.at(2);
    if (argumentText.isEmpty()) {
        // An empty argument map starts nothing; the window goes, so no invisible window stays.
        return closeWindow(QStringLiteral("empty argument map"));
    }
    nlohmann::ordered_json map;
    try {
        map = nlohmann::ordered_json::parse(argumentText.toStdString());
    } catch (const std::exception& e) {
        return closeWindow(QString::fromUtf8(e.what()));
    }
    if (!map.is_object())
        return closeWindow(QStringLiteral("the argument map is not a JSON object"));

    auto* wm = context->registrar->find<WindowManager>();
    if (!wm || !wm->ensureInitialized())
        return closeWindow(QStringLiteral("no window manager for the window"));
    WindowOptions options;
    options.alwaysOnTop = true;
    options.fullScreen = true;
    options.titleBarHidden = true;
    options.windowButtonVisibility = true;
    QPointer<WindowManager> manager(wm);
    wm->waitUntilReadyToShow(options, [manager]() {
        if (!manager)
            return;
        if (manager->isMinimized())
            manager->restore();
        manager->show();
        manager->focus();
    });
    ProjectionLauncher::launch(context, windowId, QString::fromStdString(map.dump()));
    return 0;
}

namespace {
// The start's passing allocations (the databases' unpacking, the start page, the first decode on
// worker threads) leave free pages in the heaps of several threads, which glibc keeps unless
// asked. Two seconds after the main page shows, its first score has been painted.
void releaseStartMemoryLater()
{
#ifdef __GLIBC__
    QTimer::singleShot(2000, []() { QThreadPool::globalInstance()->start([]() { malloc_trim(0); }); });
#endif
}

// Resolves once the start page's first frame is out, or after a short wait when the window is
// not drawn (started minimised), so the start steps' work never holds that frame back.
QCoro::Task<> startPageOnScreen(std::shared_ptr<QPointer<StartPage>> page)
{
    // The entry puts the page up after registering the app service.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (*page && !(*page)->painted())
        co_await qCoro(page->get(), &StartPage::firstPainted, std::chrono::milliseconds(100));
    // The signal comes from inside the paint; the frame reaches the screen once that returns.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

void showAndFocusWindow(WindowManager* wm)
{
    if (wm->isMinimized())
        wm->restore();
    wm->show();
    wm->focus();
}
} // namespace

QCoro::Task<> ModuleEntry::runMainStart(HostContext* context)
{
    PluginRegistrar* registrar = context->registrar;

    // 1. Folders and the package.
    auto* device = registrar->find<DeviceInfo>();
    if (!device) {
        failStart(QStringLiteral("no device information service"), 3);
        co_return;
    }
    const auto support = device->applicationSupportDirectory();
    if (!support) {
        failStart(QStringLiteral("Unable to get application support directory"), 3);
        co_return;
    }
    const auto documents = device->documentsDirectory();
    if (!documents) {
        failStart(QStringLiteral("Unable to get application documents directory"), 3);
        co_return;
    }
    const auto cache = device->cacheDirectory();
    if (!cache) {
        failStart(QStringLiteral("Unable to get application cache directory"), 3);
        co_return;
    }
    AppEnvironment::supportDir = *support;
    AppEnvironment::documentsDir = *documents;
    AppEnvironment::cacheDir = *cache;
    AppEnvironment::appVersion = device->appVersion();
    AppEnvironment::appBuildNumber = device->buildNumber().toLongLong();

    // 2. Preferences, before any of them is read.
    setPrefsFileAndLoad(joinPath(AppEnvironment::supportDir, QStringLiteral("Velmora.config")));

    // 3. Keep the screen on.
    if (PrefKeys::IsWakeLock.get()) {
        if (auto* wake = registrar->find<WakeLock>())
            wake->enable();
    }

    // 4. Connectivity.
    ConnectivityMonitor::instance().start(registrar->find<Connectivity>());

    // 5. No hot key survives from an earlier page.
    if (auto* hotKeys = registrar->find<HotKeyService>())
        hotKeys->unregisterAll();

    // 6. The window manager.
    auto* wm = registrar->find<WindowManager>();
    if (!wm || !wm->ensureInitialized()) {
        failStart(QStringLiteral("the window manager cannot manage the main window"), 4);
        co_return;
    }

    // 7, 8. The window's size and options; shown once it is ready.
    WindowOptions options;
    options.size = QSizeF(PrefKeys::WindowWidth.get(), PrefKeys::WindowHeight.get());
    options.center = true;
    options.minimumSize = QSizeF(400, 550);
    options.background = QColor(0, 0, 0, 0);
    QPointer<WindowManager> manager(wm);
    wm->waitUntilReadyToShow(options, [manager]() {
        if (manager)
            showAndFocusWindow(manager);
    });
    wm->setPreventClose(true);
    // Until the main page's controller listens to the window, a close still cleans up and goes.
    QObject::connect(wm, &WindowManager::closeRequested, wm, [manager]() {
        if (Registry::isRegistered<HomeController>())
            return;
        runCloseCleanup();
        if (manager)
            manager->destroy();
    });

    // 9. The root view with its themes, and the app service on its start page.
    TextStyles::installFontFallback();
    AppIcons::ensureLoaded();
    QWidget* window = context->window;
    auto* root = new RootView(window);
    if (window) {
        auto* layout = window->layout();
        if (!layout) {
            layout = new QVBoxLayout(window);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        layout->addWidget(root);
    }
    WidgetServices::install(root);
    Registry::serve<CloseCleanup>(StartSequence::closeCleanup());
    Registry::serve<AfterLoginSync>(StartSequence::afterLoginSync());
    QPointer<RootView> rootRef(root);
    const StartSequence::ShowMainPage showMainPage = [rootRef]() {
        if (rootRef)
            rootRef->showMainPage();
        releaseStartMemoryLater();
    };
    // The lazy controllers first: the start sequence may reach its end (and the automatic
    // log-in) before registering the app service returns.
    InitialBindings::registerInitialControllers();
    StartSteps steps = StartSequence::appSteps(showMainPage);
    auto startPage = std::make_shared<QPointer<StartPage>>();
    steps.firstFrame = [startPage]() { return startPageOnScreen(startPage); };
    Registry::putInstance<AppService>(new AppService(std::move(steps)));
    auto* service = Registry::find<AppService>();
    *startPage = new StartPage(service, root);
    root->setPage(*startPage);
    co_return;
}
