/*
 * Runs the once-only start and close sequence of a controller and keeps a cached theme colour
 * current. Starting hooks up the preference and bus listeners before the derived hook runs; these
 * lead to one refresh that signals only on a real change.
 */
#include "app/core/base_controller.h"

#include "app/core/enums.h"
#include "app/core/event_bus.h"
#include "app/core/preference_keys.h"
#include "app/core/theme_colors.h"

BaseController::BaseController(QObject* parent) : QObject(parent), m_themeColor(themePrimaryColor()) {}

BaseController::~BaseController() = default;

void BaseController::setScrollOffset(int offset)
{
    if (offset == m_scrollOffset)
        return;
    m_scrollOffset = offset;
    Q_EMIT scrollOffsetChanged();
}

void BaseController::start()
{
    if (m_started)
        return;
    // Set before the hooks run, so a nested start() returns at once instead of subscribing twice.
    m_started = true;
    watchThemeColors();
    onStart();
}

void BaseController::close()
{
    if (m_closed)
        return;
    m_closed = true;
    // The derived hook runs before the registered callbacks, which go in the order they were
    // added.
    onClosing();
    for (auto& callback : m_closeCallbacks)
        callback();
    m_closeCallbacks.clear();
    resetScrollPosition();
}

void BaseController::refreshThemeColor()
{
    // Both preference keys and the notices end here, so a change that leaves the effective colour
    // the same emits nothing.
    const QColor color = themePrimaryColor();
    if (color == m_themeColor)
        return;
    m_themeColor = color;
    Q_EMIT themeColorChanged();
}

void BaseController::watchThemeColors()
{
    addPrefListener(PrefKeys::ColorPrimary.name(), this, [this](const PrefValue&) { refreshThemeColor(); });
    addPrefListener(PrefKeys::ColorPrimaryDark.name(), this,
                    [this](const PrefValue&) { refreshThemeColor(); });
    // With this as context, the bus drops the subscription when the controller is destroyed.
    eventsOfType<AppNoticeEvent>().subscribe(this, [this](const AppNoticeEvent& event) {
        if (event.notice == AppNotice::themeChanged || event.notice == AppNotice::contextOk)
            refreshThemeColor();
    });
}
