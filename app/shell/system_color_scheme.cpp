#include "app/shell/system_color_scheme.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QEvent>
#include <QPalette>
#include <QTimer>

namespace {
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");

// 1: prefer dark, 2: prefer light, 0: no preference.
std::optional<bool> schemeIsDark(QVariant value)
{
    while (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return scheme == 1;
}
} // namespace

SystemColorScheme& SystemColorScheme::instance()
{
    static auto* scheme = []() {
        auto* made = new SystemColorScheme(QCoreApplication::instance());
        // A desktop theme change reaches every window as ThemeChange; the portal may have
        // switched without a signal that reached us.
        if (auto* app = QCoreApplication::instance())
            app->installEventFilter(made);
        return made;
    }();
    return *scheme;
}

void SystemColorScheme::setOverride(std::function<bool()> prefersDark)
{
    m_override = std::move(prefersDark);
    m_last = -1;
}

void SystemColorScheme::watchPortal()
{
    if (m_watching)
        return;
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    m_watching =
        bus.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
                    SLOT(onPortalSettingChanged(QString, QString, QDBusVariant)));
}

bool SystemColorScheme::queryPortal(bool* dark)
{
    watchPortal();
    if (m_portalDark) {
        *dark = *m_portalDark;
        return true;
    }
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface,
                                                       QStringLiteral("Read"));
    call << kAppearance << kColorScheme;
    const QDBusMessage reply = bus.call(call, QDBus::Block, 300);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    const auto answer = schemeIsDark(reply.arguments().constFirst());
    if (!answer)
        return false;
    // Later switches arrive as signals, so the portal is not asked on every theme build.
    if (m_watching)
        m_portalDark = answer;
    *dark = *answer;
    return true;
}

void SystemColorScheme::onPortalSettingChanged(const QString& group, const QString& key,
                                               const QDBusVariant& value)
{
    if (group != kAppearance || key != kColorScheme)
        return;
    const auto answer = schemeIsDark(value.variant());
    if (!answer)
        return;
    const bool before = prefersDark();
    m_portalDark = answer;
    const bool now = prefersDark();
    m_last = now ? 1 : 0;
    if (now != before)
        Q_EMIT changed();
}

bool SystemColorScheme::prefersDark()
{
    bool dark = false;
    if (m_override) {
        dark = m_override();
    } else if (!queryPortal(&dark)) {
        // The palette as the desktop gave it, before the app put its own theme on it.
        static const bool paletteDark = []() {
            auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
            return app && app->palette().color(QPalette::Window).lightness() < 128;
        }();
        dark = paletteDark;
    }
    // The first answer is the one a later refresh compares with.
    if (m_last == -1)
        m_last = dark ? 1 : 0;
    return dark;
}

void SystemColorScheme::refresh()
{
    m_portalDark.reset();
    const int now = prefersDark() ? 1 : 0;
    const bool differs = now != m_last;
    m_last = now;
    if (differs)
        Q_EMIT changed();
}

bool SystemColorScheme::eventFilter(QObject* watched, QEvent* event)
{
    // Every window gets its own ThemeChange: one refresh answers them all.
    if (event->type() == QEvent::ThemeChange && !m_refreshPending) {
        m_refreshPending = true;
        QTimer::singleShot(0, this, [this]() {
            m_refreshPending = false;
            refresh();
        });
    }
    return QObject::eventFilter(watched, event);
}
