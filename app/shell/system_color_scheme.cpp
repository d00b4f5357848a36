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
    // The portal is asked afresh once no answer is injected.
    m_portalDark.reset();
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

void SystemColorScheme::askPortalSoon(bool force)
{
    if (m_asking)
        return;
    m_asking = true;
    // Connecting to the session bus (which may first have to be started) and the portal's answer
    // take their time: the first frame does not wait for them, and the answer, when it differs
    // from the palette's guess, arrives as changed().
    const int generation = m_generation;
    QTimer::singleShot(0, this, [this, generation, force]() {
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
                [this, generation, force](QDBusPendingCallWatcher* done) {
                    done->deleteLater();
                    // An answer asked for before the injected one was cleared is no longer the question.
                    if (generation != m_generation)
                        return;
                    m_asking = false;
                    const QDBusMessage reply = done->reply();
                    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
                        return;
                    const auto answer = schemeIsDark(reply.arguments().constFirst());
                    if (!answer || (m_portalDark && !force))
                        return;
                    const int before = m_last;
                    m_portalDark = answer;
                    if (m_override)
                        return;
                    m_last = *answer ? 1 : 0;
                    if (before != -1 && before != m_last)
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
    const int before = m_last;
    m_portalDark = answer;
    const int now = prefersDark() ? 1 : 0;
    if (before != -1 && now != before)
        Q_EMIT changed();
}

bool SystemColorScheme::prefersDark()
{
    bool dark = false;
    if (m_override) {
        dark = m_override();
    } else if (m_portalDark) {
        dark = *m_portalDark;
    } else {
        askPortalSoon();
        // The palette as the desktop gave it, before the app put its own theme on it.
        static const bool paletteDark = []() {
            auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
            return app && app->palette().color(QPalette::Window).lightness() < 128;
        }();
        dark = paletteDark;
    }
    m_last = dark ? 1 : 0;
    return dark;
}

void SystemColorScheme::refresh()
{
    if (m_override) {
        const int before = m_last;
        const int now = prefersDark() ? 1 : 0;
        if (before != -1 && now != before)
            Q_EMIT changed();
        return;
    }
    // A kept answer may be stale (a switch whose signal never reached us): the portal is asked
    // again, and its answer emits changed when it differs from the last one given.
    askPortalSoon(true);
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
