#pragma once

#include <QObject>
#include <functional>
#include <optional>

class QDBusVariant;

// Whether the desktop prefers a dark look: the desktop portal's "color-scheme" once it has
// answered, until then the lightness of the application palette. The portal is asked without
// waiting and its answer kept up to date from its SettingChanged signal; an answer that differs
// from the guess handed out emits changed. Tests inject their own answer.
class SystemColorScheme : public QObject
{
    Q_OBJECT
public:
    static SystemColorScheme& instance();
    bool prefersDark();
    void setOverride(std::function<bool()> prefersDark);
    // Asks again (the desktop changed); emits changed when the answer differs.
    void refresh();

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void onPortalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    using QObject::QObject;
    void askPortalSoon();
    void watchPortal();
    std::function<bool()> m_override;
    std::optional<bool> m_portalDark;
    bool m_watching = false;
    bool m_asking = false;
    // Counts the clearings of the injected answer: an ask from before one is dropped.
    int m_generation = 0;
    int m_last = -1;
    // The palette's guess last handed out while the portal had not answered: 1 dark, 0 light.
    int m_handedOut = -1;
};
