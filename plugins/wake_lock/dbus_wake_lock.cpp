#include "plugins/wake_lock/dbus_wake_lock.h"

#include "app/platform/plugin_registrar.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace {
QDBusMessage screenSaverCall(const QString& method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"), method);
}
} // namespace

DBusWakeLock::~DBusWakeLock()
{
    disable();
}

void DBusWakeLock::enable()
{
    if (m_enabled)
        return;
    m_enabled = true;
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = screenSaverCall(QStringLiteral("Inhibit"));
    call << QStringLiteral("Velmora") << QStringLiteral("showing scores");
    const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        m_cookie = reply.arguments().constFirst().toUInt();
}

void DBusWakeLock::disable()
{
    if (!m_enabled)
        return;
    m_enabled = false;
    if (m_cookie == 0)
        return;
    auto bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = screenSaverCall(QStringLiteral("UnInhibit"));
        call << m_cookie;
        bus.call(call, QDBus::NoBlock);
    }
    m_cookie = 0;
}

void registerWakeLockPlugin(PluginRegistrar& registrar, QObject* owner)
{
    registrar.provide<WakeLock>(new DBusWakeLock(owner));
}
