#pragma once

#include <QObject>
#include <functional>
#include <optional>

class QDBusVariant;
class QEvent;

// Whether the desktop prefers a dark look: the desktop portal's "color-scheme" once it has
// answered, until then the lightness of the application palette. The portal is asked without
// waiting and its answer kept up to date from its SettingChanged signal; an answer that differs
// from the one last handed out emits changed. Tests inject their own answer.
class SystemColorScheme : public QObject
{
    Q_OBJECT
public:
    static SystemColorScheme& instance();
    bool prefersDark();
    void setOverride(std::function<bool()> prefersDark);
    // Asks again (the desktop changed its theme); emits changed when the answer differs from
    // the last one given.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void onPortalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    using QObject::QObject;
    // A forced ask replaces a kept answer; an unforced one never overrides a signal's newer one.
    void askPortalSoon(bool force = false);
    void watchPortal();
    std::function<bool()> m_override;
    std::optional<bool> m_portalDark;
    bool m_watching = false;
    bool m_asking = false;
    bool m_refreshPending = false;
    // Counts the clearings of the injected answer: an ask from before one is dropped.
    int m_generation = 0;
    // The answer last handed out: 1 dark, 0 light, -1 none yet.
    int m_last = -1;
};
