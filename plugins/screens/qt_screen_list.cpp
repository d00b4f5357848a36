/*
 * Reports screen geometry as plain ScreenInfo values, read afresh from Qt on each call, and passes
 * on the removal of a screen.
 */
#include "plugins/screens/qt_screen_list.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
ScreenInfo infoOf(const QScreen* screen)
{
    return ScreenInfo{QRectF(screen->geometry()), QRectF(screen->availableGeometry()),
                      screen->devicePixelRatio()};
}
} // namespace

QtScreenList::QtScreenList(QWidget* mainWindow, QObject* parent) : ScreenList(parent), m_window(mainWindow)
{
    // The signal carries the geometry by value, so receivers need not touch a QScreen that is
    // going away.
    connect(qGuiApp, &QGuiApplication::screenRemoved, this,
            [this](QScreen* screen) { Q_EMIT screenRemoved(QRectF(screen->geometry())); });
}

QList<ScreenInfo> QtScreenList::screens() const
{
    QList<ScreenInfo> list;
    for (const QScreen* screen : QGuiApplication::screens())
        list << infoOf(screen);
    return list;
}

std::optional<ScreenInfo> QtScreenList::mainWindowScreen() const
{
    // m_window is null once the widget is deleted; the answer is then nullopt, not some other
    // screen.
    const QScreen* screen = m_window ? m_window->screen() : nullptr;
    if (!screen)
        return std::nullopt;
    return infoOf(screen);
}

void registerScreensPlugin(PluginRegistrar& registrar, QWidget* window)
{
    registrar.provide<ScreenList>(new QtScreenList(window, window));
}
