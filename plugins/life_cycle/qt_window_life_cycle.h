#pragma once

#include "app/platform/window_life_cycle.h"

#include <QPointer>

class QWidget;

// Follows the show, hide and activation events of one top-level QWidget.
class QtWindowLifeCycle : public WindowLifeCycle
{
    Q_OBJECT
public:
    explicit QtWindowLifeCycle(QWidget* window, QObject* parent = nullptr);
    State state() const override { return m_state; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report(State state);

    QPointer<QWidget> m_window;
    State m_state = State::Hidden;
};

void registerLifeCyclePlugin(class PluginRegistrar& registrar, QWidget* window);
