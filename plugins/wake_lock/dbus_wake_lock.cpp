#include "plugins/wake_lock/dbus_wake_lock.h"

#include "app/platform/plugin_registrar.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFutureWatcher>
#include <QtConcurrent>

namespace {
QDBusMessage screenSaverCall(const QString& method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"), method);
}

// Runs on a worker thread; 0 when no desktop answered.
uint requestInhibition()
{
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return 0;
    QDBusMessage call = screenSaverCall(QStringLiteral("Inhibit"));
    call << QStringLiteral("Velmora") << QStringLiteral("showing scores");
    const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        return reply.arguments().constFirst().toUInt();
    return 0;
}
} // namespace

DBusWakeLock::~DBusWakeLock()
{
    // An answer still on its way is dropped with its watcher; the desktop lifts an inhibition
    // when its owner's bus connection closes.
    disable();
}

void DBusWakeLock::enable()
{
    if (m_enabled)
        return;
    m_enabled = true;
    // Off and on again while the first request is out: its answer serves both.
    if (m_requesting || m_cookie != 0)
        return;
    m_requesting = true;
    auto* watcher = new QFutureWatcher<uint>(this);
    connect(watcher, &QFutureWatcher<uint>::finished, this, [this, watcher]() {
        watcher->deleteLater();
        onInhibited(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(requestInhibition));
}

void DBusWakeLock::onInhibited(uint cookie)
{
    m_requesting = false;
    m_cookie = cookie;
    // Turned off while the desktop was answering: the inhibition it granted is given back now.
    if (!m_enabled)
        release();
}

void DBusWakeLock::disable()
{
    if (!m_enabled)
        return;
    m_enabled = false;
    if (!m_requesting)
        release();
}

void DBusWakeLock::release()
{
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
