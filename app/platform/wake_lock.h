#pragma once

#include <QObject>

// Keeps the screen on while enabled.
class WakeLock : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void enable() = 0;
    virtual void disable() = 0;
    virtual bool isEnabled() const = 0;
};
