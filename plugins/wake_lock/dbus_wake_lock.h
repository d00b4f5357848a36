#pragma once

#include "app/platform/wake_lock.h"

// Keeps the screen on through the desktop's screen-saver inhibition; where no desktop answers,
// the request is remembered and nothing else happens. Connecting to the session bus and waiting
// for the desktop's answer happen on a worker thread: at start the UI must not wait for either.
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
    void onInhibited(uint cookie);
    void release();

    bool m_enabled = false;
    bool m_requesting = false;
    uint m_cookie = 0;
};

void registerWakeLockPlugin(class PluginRegistrar& registrar, QObject* owner);
