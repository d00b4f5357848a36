#include "app/shell/ui/root_view.h"

#include "app/core/enums.h"
#include "app/core/event_bus.h"
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/core/theme_colors.h"
#include "app/shell/app_locale.h"
#include "app/shell/app_service.h"
#include "app/shell/system_color_scheme.h"
#include "app/shell/ui/main_page.h"
#include "app/shell/ui/start_page.h"
#include "app/viewer/main_page_preparation.h"
#include "app/widgets/sheet_overlay.h"

#include <QApplication>
#include <QStackedLayout>
#include <QTimer>

namespace {
QPointer<RootView> g_root;

class RootMainPagePreparation : public MainPagePreparation
{
public:
    explicit RootMainPagePreparation(RootView* root) : m_root(root) {}
    void prepareMainPage() override
    {
        if (m_root)
            m_root->prepareMainPage();
    }

private:
    QPointer<RootView> m_root;
};
} // namespace

RootView::RootView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RootView"));
    g_root = this;
    AppLocale::install();
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    ThemeState::setThemeInForceIsDark([]() -> std::optional<bool> {
        // Before the main page exists the start page keeps the light colour in a dark desktop.
        if (!g_root || !g_root->m_mainPageBuilt)
            return std::nullopt;
        return g_root->darkInForce();
    });
    addPrefListener(PrefKeys::ColorPrimary.name(), this, [this](const PrefValue&) { applyTheme(); });
    addPrefListener(PrefKeys::ColorPrimaryDark.name(), this, [this](const PrefValue&) { applyTheme(); });
    addPrefListener(PrefKeys::ThemeType.name(), this, [this](const PrefValue&) { applyTheme(); });
    connect(&SystemColorScheme::instance(), &SystemColorScheme::changed, this, &RootView::followSystemScheme);
    Registry::serve<MainPagePreparation>(std::make_shared<RootMainPagePreparation>(this));
    applyTheme();
}

RootView::~RootView()
{
    if (g_root == this) {
        ThemeState::setThemeInForceIsDark({});
        Registry::withdraw<MainPagePreparation>();
    }
}

RootView* RootView::instance()
{
    return g_root;
}

void RootView::setPage(QWidget* page)
{
    if (m_page == page)
        return;
    if (qobject_cast<MainPage*>(page))
        m_mainPageBuilt = true;
    QWidget* old = m_page;
    m_page = page;
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    if (old) {
        m_stack->removeWidget(old);
        old->deleteLater();
    }
    // A sheet opened over the start page stays over the main page that follows it.
    SheetOverlay::restack(this);
    armMainPagePreparation();
}

void RootView::prepareMainPage()
{
    if (m_mainPageWanted || qobject_cast<MainPage*>(m_page))
        return;
    m_mainPageWanted = true;
    armMainPagePreparation();
}

void RootView::armMainPagePreparation()
{
    if (!m_mainPageWanted || m_preparedMain || !m_page || qobject_cast<MainPage*>(m_page))
        return;
    auto* start = qobject_cast<StartPage*>(m_page);
    // Building takes a few dozen milliseconds: it waits until the start page's first frame is out.
    if (start && !start->painted()) {
        connect(
            start, &StartPage::firstPainted, this,
            [this]() { QTimer::singleShot(0, this, &RootView::buildPreparedMainPage); },
            Qt::SingleShotConnection);
        return;
    }
    QTimer::singleShot(0, this, &RootView::buildPreparedMainPage);
}

void RootView::buildPreparedMainPage()
{
    if (m_preparedMain || qobject_cast<MainPage*>(m_page))
        return;
    // Shown beneath the start page with its painting held back: the main page lays out and
    // decodes its score, and nothing of it is drawn before the hand-over. Its controllers are
    // made in the theme in force from here on.
    m_mainPageBuilt = true;
    auto* main = new MainPage(this);
    m_preparedMain = main;
    main->setUpdatesEnabled(false);
    main->setGeometry(rect());
    main->show();
    if (m_page)
        m_page->raise();
}

void RootView::showMainPage()
{
    if (qobject_cast<MainPage*>(m_page))
        return;
    m_mainPageBuilt = true;
    QWidget* main = m_preparedMain ? m_preparedMain.data() : new MainPage(this);
    m_preparedMain = nullptr;
    setPage(main);
    main->setUpdatesEnabled(true);
}

void RootView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_preparedMain)
        m_preparedMain->setGeometry(rect());
}

void RootView::followSystemScheme()
{
    const bool wasDark = m_darkInForce;
    applyTheme();
    if (m_darkInForce == wasDark)
        return;
    // The bars take the colour of the new theme, and an inverted score is drawn again.
    postAppEvent(AppNoticeEvent{AppNotice::themeChanged});
    if (PrefKeys::InvertImage.get())
        postAppEvent(AppNoticeEvent{AppNotice::refreshImage});
}

void RootView::applyTheme()
{
    m_light = buildLightTheme();
    m_dark = buildDarkTheme();
    const qint64 type = PrefKeys::ThemeType.get();
    const bool dark = type == 2 || (type != 1 && SystemColorScheme::instance().prefersDark());
    m_darkInForce = dark;
    const AppTheme& theme = dark ? m_dark : m_light;
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        app->setPalette(theme.palette);
        app->setStyleSheet(theme.styleSheet);
    }
    Q_EMIT themeApplied(dark);
}
