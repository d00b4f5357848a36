#include "app/shell/system_color_scheme.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusVariant>
#include <QGuiApplication>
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
    static auto* scheme = new SystemColorScheme(QCoreApplication::instance());
    return *scheme;
}

void SystemColorScheme::setOverride(std::function<bool()> prefersDark)
{
    m_override = std::move(prefersDark);
    m_last = -1;
    // The portal is asked afresh once no answer is injected.
    m_portalDark.reset();
    m_handedOut = -1;
    m_asking = false;
    ++m_generation;
}

void SystemColorScheme::watchPortal()
{
    if (m_watching)
        return;
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The signal carries a variant: without its type known, connecting fails.
    qRegisterMetaType<QDBusVariant>();
    m_watching =
        bus.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
                    SLOT(onPortalSettingChanged(QString, QString, QDBusVariant)));
}

void SystemColorScheme::askPortalSoon()
{
    if (m_asking)
        return;
    m_asking = true;
    // Connecting to the session bus (which may first have to be started) and the portal's answer
    // take their time: the first frame does not wait for them, and the answer, when it differs
    // from the palette's guess, arrives as changed().
    const int generation = m_generation;
    QTimer::singleShot(0, this, [this, generation]() {
        if (generation != m_generation)
            return;
        watchPortal();
        auto bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            m_asking = false;
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface,
                                                           QStringLiteral("Read"));
        call << kAppearance << kColorScheme;
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 300), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, generation](QDBusPendingCallWatcher* done) {
                    done->deleteLater();
                    // An answer asked for before the injected one was cleared is no longer the question.
                    if (generation != m_generation)
                        return;
                    m_asking = false;
                    const QDBusMessage reply = done->reply();
                    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
                        return;
                    const auto answer = schemeIsDark(reply.arguments().constFirst());
                    if (!answer || m_portalDark)
                        return;
                    m_portalDark = answer;
                    if (m_handedOut != -1 && *answer != (m_handedOut == 1))
                        Q_EMIT changed();
                });
    });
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
    if (m_override)
        return m_override();
    if (m_portalDark)
        return *m_portalDark;
    askPortalSoon();
    // The palette as the desktop gave it, before the app put its own theme on it.
    static const bool paletteDark = []() {
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        return app && app->palette().color(QPalette::Window).lightness() < 128;
    }();
    m_handedOut = paletteDark ? 1 : 0;
    return paletteDark;
}

void SystemColorScheme::refresh()
{
    // Without the portal's signal a kept answer may be stale: ask again.
    if (!m_watching)
        m_portalDark.reset();
    const int now = prefersDark() ? 1 : 0;
    if (m_last != -1 && now != m_last)
        Q_EMIT changed();
    m_last = now;
}
