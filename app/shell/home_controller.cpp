#include "app/shell/home_controller.h"

#include "app/core/event_bus.h"
#include "app/core/logger.h"
#include "app/core/panel_request_event.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/core/registry.h"
#include "app/core/time_utils.h"
#include "app/platform/plugin_registrar.h"
#include "app/platform/window_manager.h"
#include "app/shell/close_cleanup.h"
#include "app/shell/server_notices.h"
#include "app/shell/usage_tips.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

HomeController::HomeController(QObject* parent) : BaseController(parent)
{
    connect(&m_sidePanels, &HomeSidePanels::openersChanged, this, &HomeController::openersChanged);
    connect(&m_wordPanels, &HomeWordPanels::openersChanged, this, &HomeController::openersChanged);
    connect(&m_mainPages, &HomeMainPages::openersChanged, this, &HomeController::openersChanged);
    connect(&m_actions, &HomeActions::openersChanged, this, &HomeController::openersChanged);
}

HomeController::~HomeController() = default;

void HomeController::onStart()
{
    // The theme watch runs first, in the base start; the catalogue update follows in
    // serveMainPage, which the main page calls right after this hook, and the links that opened
    // the app once the page has built its score screen.
    // The settings were read before any window existed; a damaged file is told here, once.
    Preferences::instance().tellDamagedFilesOnce();
    // The server's notices wait until the first page has settled.
    m_startTask.setSingleShot(true);
    m_startTask.setInterval(kStartTaskMillis);
    connect(&m_startTask, &QTimer::timeout, this, [this]() {
        ServerNotices::runStartNotices(*this, [this]() { UsageTips::showUsageTip(*this); });
    });
    m_startTask.start();
    EventBus::instance().subscribe<PanelRequestEvent>(
        this, [this](const PanelRequestEvent& event) { m_scoreOpeners.handlePanelRequest(event); });
    // The window listener: resize stores the size, close runs the clean-up. The score screen's
    // listener, made during the first build of the page, comes after it.
    listenToWindow(platformService<WindowManager>());
}

void HomeController::onClosing()
{
    m_startTask.stop();
    if (m_windowManager)
        disconnect(m_windowManager, nullptr, this, nullptr);
    m_windowManager.clear();
}

void HomeController::listenToWindow(WindowManager* manager)
{
    if (!manager)
        return;
    m_windowManager = manager;
    manager->setPreventClose(true);
    // Queued: the window reports its new size before the page's layout pass has run.
    connect(manager, &WindowManager::resized, this, &HomeController::saveWindowSize, Qt::QueuedConnection);
    connect(manager, &WindowManager::closeRequested, this, &HomeController::closeMainWindow);
}

void HomeController::setLayoutSize(double width, double height)
{
    if (width == m_layoutWidth && height == m_layoutHeight)
        return;
    m_layoutWidth = width;
    m_layoutHeight = height;
    m_sidePanels.setLayoutWidth(width);
    Q_EMIT layoutChanged();
}

void HomeController::showBanner(const QString& text, const QString& url)
{
    m_bannerText = text;
    m_bannerUrl = url;
    m_bannerHidden = false;
    Q_EMIT bannerChanged();
}

void HomeController::hideBanner()
{
    if (m_bannerHidden)
        return;
    m_bannerHidden = true;
    Q_EMIT bannerChanged();
}

int HomeController::addBackHandler(std::function<bool()> handler)
{
    const int id = m_nextBackHandlerId++;
    m_backHandlers.append({id, std::move(handler)});
    return id;
}

void HomeController::removeBackHandler(int id)
{
    m_backHandlers.removeIf([id](const auto& entry) { return entry.first == id; });
}

void HomeController::backRequest()
{
    if (m_sidePanels.shown()) {
        m_sidePanels.hide();
        return;
    }
    const auto handlers = m_backHandlers;
    for (const auto& [id, handler] : handlers) {
        if (handler && handler())
            return;
    }
    const QDateTime now = Clock::now();
    if (m_lastBackPress && m_lastBackPress->msecsTo(now) <= kDoubleBackMillis) {
        m_lastBackPress.reset();
        runCloseCleanup();
        Q_EMIT applicationCloseRequested();
        if (m_windowManager)
            m_windowManager->destroy();
        else if (auto* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
        return;
    }
    m_lastBackPress = now;
    showSnackBar(QStringLiteral("退出"), QStringLiteral("再次按下以关闭应用程序"), 2000);
}

void HomeController::runCloseCleanup()
{
    ::runCloseCleanup();
}

void HomeController::closeMainWindow()
{
    runCloseCleanup();
    if (m_windowManager)
        m_windowManager->destroy();
}

void HomeController::saveWindowSize()
{
    PrefKeys::WindowWidth.set(m_layoutWidth);
    PrefKeys::WindowHeight.set(m_layoutHeight);
}

void HomeController::showSnackBar(const QString& title, const QString& message, int durationMs)
{
    Q_EMIT snackBarRequested(title, message, durationMs);
}
