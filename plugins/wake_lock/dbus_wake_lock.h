#pragma once

#include "app/platform/wake_lock.h"

// Keeps the screen on through the desktop's screen-saver inhibition; where no desktop answers,
// the request is remembered and nothing else happens.
class DBusWakeLock : public WakeLock
{
    Q_OBJECT
public:
    using WakeLock::WakeLock;
    ~DBusWakeLock() override;
    void enable() override;
    void disable() override;
    bool isEnabled() const override { return m_enabled; }

private:
    bool m_enabled = false;
    uint m_cookie = 0;
};

void registerWakeLockPlugin(class PluginRegistrar& registrar, QObject* owner);
