#include "plugins/life_cycle/qt_window_life_cycle.h"

#include "app/platform/plugin_registrar.h"

#include <QEvent>
#include <QWidget>

QtWindowLifeCycle::QtWindowLifeCycle(QWidget* window, QObject* parent)
    : WindowLifeCycle(parent), m_window(window)
{
    if (window) {
        window->installEventFilter(this);
        if (window->isVisible())
            m_state = window->isActiveWindow() ? State::Active : State::Shown;
    }
}

bool QtWindowLifeCycle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
            report(State::Shown);
            break;
        case QEvent::Hide:
            report(State::Hidden);
            break;
        case QEvent::WindowActivate:
            report(State::Active);
            break;
        case QEvent::WindowDeactivate:
            // A hidden window also loses activation; it stays hidden.
            if (m_state != State::Hidden)
                report(State::Inactive);
            break;
        default:
            break;
        }
    }
    return WindowLifeCycle::eventFilter(watched, event);
}

void QtWindowLifeCycle::report(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void registerLifeCyclePlugin(PluginRegistrar& registrar, QWidget* window)
{
    registrar.provide<WindowLifeCycle>(new QtWindowLifeCycle(window, window));
}
