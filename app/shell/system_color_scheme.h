#pragma once

#include <QObject>
#include <functional>
#include <optional>

class QDBusVariant;
class QEvent;

// Whether the desktop prefers a dark look: the desktop portal's "color-scheme" when it answers,
// else the lightness of the application palette. The portal's answer is read once and then kept
// up to date from its SettingChanged signal. Tests inject their own answer.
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
    bool queryPortal(bool* dark);
    void watchPortal();
    std::function<bool()> m_override;
    std::optional<bool> m_portalDark;
    bool m_watching = false;
    bool m_refreshPending = false;
    int m_last = -1;
};
