#include "app/shell/ui/root_view.h"

#include "app/core/preference_keys.h"
#include "app/core/theme_colors.h"
#include "app/shell/system_color_scheme.h"
#include "app/widgets/sheet_overlay.h"

#include <QApplication>
#include <QStackedLayout>

namespace {
QPointer<RootView> g_root;
}

RootView::RootView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RootView"));
    g_root = this;
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    ThemeState::setThemeInForceIsDark([]() -> std::optional<bool> {
        if (!g_root)
            return std::nullopt;
        return g_root->darkInForce();
    });
    addPrefListener(PrefKeys::ColorPrimary.name(), this, [this](const PrefValue&) { applyTheme(); });
    addPrefListener(PrefKeys::ColorPrimaryDark.name(), this, [this](const PrefValue&) { applyTheme(); });
    addPrefListener(PrefKeys::ThemeType.name(), this, [this](const PrefValue&) { applyTheme(); });
    connect(&SystemColorScheme::instance(), &SystemColorScheme::changed, this, &RootView::applyTheme);
    applyTheme();
}

RootView::~RootView()
{
    if (g_root == this)
        ThemeState::setThemeInForceIsDark({});
}

RootView* RootView::instance()
{
    return g_root;
}

void RootView::setPage(QWidget* page)
{
    if (m_page == page)
        return;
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
