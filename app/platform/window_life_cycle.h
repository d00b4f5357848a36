#pragma once

#include <QObject>

// The shown, hidden, active and inactive changes of one top-level window, as the desktop
// reports them. Each window's registrar holds its own.
class WindowLifeCycle : public QObject
{
    Q_OBJECT
public:
    enum class State
    {
        Shown,
        Hidden,
        Active,
        Inactive
    };
    Q_ENUM(State)

    using QObject::QObject;
    // The last change reported, Hidden before the window was ever shown.
    virtual State state() const = 0;

Q_SIGNALS:
    void stateChanged(WindowLifeCycle::State state);
};
