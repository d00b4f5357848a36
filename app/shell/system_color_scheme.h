#pragma once

#include <QObject>
#include <functional>

// Whether the desktop prefers a dark look: the desktop portal's "color-scheme" when it answers,
// else the lightness of the application palette. Tests inject their own answer.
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

private:
    using QObject::QObject;
    bool queryPortal(bool* dark);
    std::function<bool()> m_override;
    int m_last = -1;
};
