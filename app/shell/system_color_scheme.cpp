#include "app/shell/system_color_scheme.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

SystemColorScheme& SystemColorScheme::instance()
{
    static auto* scheme = new SystemColorScheme(QCoreApplication::instance());
    return *scheme;
}

void SystemColorScheme::setOverride(std::function<bool()> prefersDark)
{
    m_override = std::move(prefersDark);
    m_last = -1;
}

bool SystemColorScheme::queryPortal(bool* dark)
{
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    const QDBusMessage reply = bus.call(call, QDBus::Block, 300);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    QVariant value = reply.arguments().constFirst();
    while (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok)
        return false;
    *dark = scheme == 1; // 1: prefer dark, 2: prefer light, 0: no preference
    return true;
}

bool SystemColorScheme::prefersDark()
{
    if (m_override)
        return m_override();
    bool dark = false;
    if (queryPortal(&dark))
        return dark;
    // The palette as the desktop gave it, before the app put its own theme on it.
    static const bool paletteDark = []() {
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        return app && app->palette().color(QPalette::Window).lightness() < 128;
    }();
    return paletteDark;
}

void SystemColorScheme::refresh()
{
    const int now = prefersDark() ? 1 : 0;
    if (m_last != -1 && now != m_last)
        Q_EMIT changed();
    m_last = now;
}
