#include "app/shell/home_controller.h"

#include "app/core/event_bus.h"
#include "app/core/logger.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/core/registry.h"
#include "app/core/time_utils.h"
#include "app/library/favorites_panel_controller.h"
#include "app/library/model/show_score_event.h"
#include "app/library/offline_texts.h"
#include "app/platform/incoming_links.h"
#include "app/platform/plugin_registrar.h"
#include "app/platform/window_manager.h"
#include "app/shell/close_cleanup.h"
#include "app/shell/incoming_link_listener.h"
#include "app/shell/server_notices.h"
#include "app/shell/usage_tips.h"
#include "app/songs/songs_panel_controller.h"
#include "app/viewer/same_name_panel_controller.h"
#include "app/viewer/score_description_controller.h"
#include "app/viewer/score_panels.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

HomeController::HomeController(QObject* parent) : BaseController(parent) {}

HomeController::~HomeController() = default;

void HomeController::onStart()
{
    // The theme watch runs first, in the base start; the catalogue update follows in
    // serveMainPage, which the main page calls right after this hook.
    IncomingLinkListener::listenIncomingLinks(*this, platformService<IncomingLinks>());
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
        this, [this](const PanelRequestEvent& event) { handlePanelRequest(event); });
    // The window listener: resize stores the size, close runs the clean-up. The score screen's
    // listener, made during the first build of the page, comes after it.
    listenToWindow(platformService<WindowManager>());
}

void HomeController::handlePanelRequest(const PanelRequestEvent& event)
{
    if (event.kind != PanelRequestKind::book)
        return;
    if (event.action == PanelRequestAction::close) {
        QObject* chooser = sidePanelSlot(SidePanel::bookChooser);
        if (!isWideLayout() && chooser && isPanelActive(chooser))
            hideSidePanel();
        return;
    }
    QObject* chooser = ensureSidePanel(SidePanel::bookChooser);
    if (chooser && !isPanelActive(chooser))
        openCataloguePanel();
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
    // A shown panel follows the width rule of the new size, so a full-width panel stays full width.
    if (m_sidePanelShown)
        setSidePanelState(true, sidePanelWidthFor(shownSidePanel()), m_sidePanelIndex);
    Q_EMIT layoutChanged();
}

void HomeController::setSidePanelFactory(SidePanel kind, PanelFactory factory)
{
    m_sideFactories.insert(kind, std::move(factory));
    Q_EMIT openersChanged();
}

void HomeController::setWordPanelFactory(WordPanel kind, PanelFactory factory)
{
    m_wordFactories.insert(kind, std::move(factory));
    Q_EMIT openersChanged();
}

void HomeController::setMainPageFactory(MainPage kind, PanelFactory factory)
{
    m_mainFactories.insert(kind, std::move(factory));
    Q_EMIT openersChanged();
}

void HomeController::setAction(Action action, std::function<void()> run)
{
    m_actions.insert(action, std::move(run));
    Q_EMIT openersChanged();
}

bool HomeController::runAction(Action action)
{
    const auto it = m_actions.constFind(action);
    if (it == m_actions.constEnd() || !it.value())
        return false;
    it.value()();
    return true;
}

QObject* HomeController::ensureSidePanel(SidePanel kind)
{
    QObject* panel = m_sideSlots.value(kind);
    if (!panel) {
        const auto factory = m_sideFactories.value(kind);
        if (!factory)
            return nullptr;
        panel = factory();
        if (!panel)
            return nullptr;
        m_sideSlots.insert(kind, panel);
        connect(panel, &QObject::destroyed, this, [this](QObject* gone) {
            // Keep the indices of the other panels: the slot of a dead panel stays, empty.
            for (auto& entry : m_sidePanels) {
                if (entry == gone)
                    entry = nullptr;
            }
            m_hideHooks.remove(gone);
        });
    }
    if (!m_sidePanels.contains(panel)) {
        m_sidePanels.append(panel);
        Q_EMIT sidePanelsChanged();
    }
    return panel;
}

QObject* HomeController::openSidePanel(SidePanel kind)
{
    QObject* panel = ensureSidePanel(kind);
    if (panel)
        showSidePanel(panel);
    return panel;
}

QObject* HomeController::openEntryPanel(const SongPtr& score)
{
    QObject* panel = openSidePanel(SidePanel::sameName);
    if (panel && score && isPanelActive(panel)) {
        if (auto* controller = Registry::find<SameNamePanelController>())
            controller->load(isWordsEditPanelShown(), score);
    }
    return panel;
}

QObject* HomeController::openFavoritesPanel(const SongPtr& score)
{
    QObject* panel = openSidePanel(SidePanel::favorites);
    if (panel && score && isPanelActive(panel)) {
        if (auto* controller = Registry::find<FavoritesPanelController>())
            controller->updateFavoriteLabel(score);
    }
    return panel;
}

QObject* HomeController::openSongsPanel(const SongPtr& score)
{
    QObject* panel = openSidePanel(SidePanel::songs);
    if (panel && score && isPanelActive(panel)) {
        if (auto* controller = Registry::find<SongsPanelController>())
            controller->loadOnlineSongsOfScore(score);
    }
    return panel;
}

QCoro::Task<> HomeController::showScoreDescription(SongPtr score)
{
    QObject* panel = openSidePanel(SidePanel::description);
    if (!panel || !score)
        co_return;
    QPointer<HomeController> self(this);
    QPointer<QObject> panelRef(panel);
    const QString text = co_await loadScoreDescription(score->id);
    // Opening the shown panel hides it; its texts then stay as they were.
    if (!self || !panelRef || !isPanelActive(panelRef))
        co_return;
    if (auto* controller = Registry::find<ScoreDescriptionController>())
        controller->setTexts(score->name, text);
}

void HomeController::postEventAndCloseNarrowPanel(const SongPtr& score)
{
    postAppEvent(ShowScoreEvent{score});
    if (hidesPanelAfterPick())
        hideSidePanel();
}

double HomeController::sidePanelWidthFor(const QObject* panel) const
{
    const bool sideMenu = panel && panel == m_sideSlots.value(SidePanel::sideMenu);
    if (sideMenu)
        return kSideMenuWidth;
    return m_layoutWidth > kFullWidthLimit ? kSidePanelWidth : m_layoutWidth;
}

void HomeController::setSidePanelState(bool shown, double width, int index)
{
    if (shown == m_sidePanelShown && width == m_sidePanelWidth && index == m_sidePanelIndex)
        return;
    m_sidePanelShown = shown;
    m_sidePanelWidth = width;
    m_sidePanelIndex = index;
    Q_EMIT sidePanelChanged();
}

void HomeController::showSidePanel(QObject* panel)
{
    const int index = m_sidePanels.indexOf(panel);
    if (index < 0)
        return;
    const double width = sidePanelWidthFor(panel);
    // Opening the panel that is shown hides it; the width is set in either case.
    if (m_sidePanelShown && m_sidePanelIndex == index) {
        setSidePanelState(false, width, index);
        return;
    }
    setSidePanelState(true, width, index);
}

void HomeController::hideSidePanel()
{
    setSidePanelState(false, m_sidePanelWidth, m_sidePanelIndex);
    if (m_sidePanelIndex >= 0 && m_sidePanelIndex < m_sidePanels.size()) {
        const auto hook = m_hideHooks.value(m_sidePanels.at(m_sidePanelIndex));
        if (hook)
            hook();
    }
}

void HomeController::setSidePanelHideHook(QObject* panel, std::function<void()> hook)
{
    if (panel)
        m_hideHooks.insert(panel, std::move(hook));
}

bool HomeController::isPanelActive(const QObject* panel) const
{
    if (!m_sidePanelShown || !panel)
        return false;
    const int index = m_sidePanels.indexOf(const_cast<QObject*>(panel));
    return index >= 0 && index == m_sidePanelIndex;
}

QObject* HomeController::shownSidePanel() const
{
    if (!m_sidePanelShown || m_sidePanelIndex < 0 || m_sidePanelIndex >= m_sidePanels.size())
        return nullptr;
    return m_sidePanels.at(m_sidePanelIndex);
}

QObject* HomeController::ensureWordPanel(WordPanel kind)
{
    QObject* panel = m_wordSlots.value(kind);
    if (!panel) {
        const auto factory = m_wordFactories.value(kind);
        if (!factory)
            return nullptr;
        panel = factory();
        if (!panel)
            return nullptr;
        m_wordSlots.insert(kind, panel);
        connect(panel, &QObject::destroyed, this, [this](QObject* gone) {
            for (auto& entry : m_wordPanels) {
                if (entry == gone)
                    entry = nullptr;
            }
        });
    }
    if (!m_wordPanels.contains(panel)) {
        m_wordPanels.append(panel);
        Q_EMIT wordPanelsChanged();
    }
    return panel;
}

void HomeController::toggleWordPanel(QObject* panel)
{
    const int index = m_wordPanels.indexOf(panel);
    if (index < 0)
        return;
    if (m_wordPanelShown && m_wordPanelIndex == index)
        m_wordPanelShown = false;
    else {
        m_wordPanelShown = true;
        m_wordPanelIndex = index;
    }
    Q_EMIT wordPanelChanged();
}

void HomeController::closeSidePanel()
{
    if (!m_wordPanelShown)
        return;
    m_wordPanelShown = false;
    Q_EMIT wordPanelChanged();
}

bool HomeController::isPanelShown(const QObject* panel) const
{
    if (!m_wordPanelShown || !panel)
        return false;
    const int index = m_wordPanels.indexOf(const_cast<QObject*>(panel));
    return index >= 0 && index == m_wordPanelIndex;
}

const QList<QObject*>& HomeController::mainPages()
{
    if (m_mainPages.isEmpty()) {
        const auto factory = m_mainFactories.value(MainPage::homeTabs);
        if (QObject* page = factory ? factory() : nullptr) {
            m_mainSlots.insert(MainPage::homeTabs, page);
            m_mainPages.append(page);
        }
    }
    return m_mainPages;
}

QObject* HomeController::openMainPage(MainPage kind)
{
    mainPages();
    QObject* page = m_mainSlots.value(kind);
    if (!page) {
        const auto factory = m_mainFactories.value(kind);
        if (!factory)
            return nullptr;
        page = factory();
        if (!page)
            return nullptr;
        m_mainSlots.insert(kind, page);
    }
    if (!m_mainPages.contains(page)) {
        m_mainPages.append(page);
        Q_EMIT mainPagesChanged();
    }
    const int index = m_mainPages.indexOf(page);
    if (index != m_mainPageIndex) {
        m_mainPageIndex = index;
        Q_EMIT mainPageChanged();
    }
    hideSidePanel();
    closeSidePanel();
    return page;
}

void HomeController::selectFirstMainTab()
{
    if (m_mainPageIndex == 0)
        return;
    m_mainPageIndex = 0;
    Q_EMIT mainPageChanged();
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
    if (m_sidePanelShown) {
        hideSidePanel();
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
