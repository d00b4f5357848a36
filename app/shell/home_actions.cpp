/*
 * Keeps one callback per action, where a later set replaces the earlier one, and runs it directly
 * in the caller.
 */
#include "app/shell/home_actions.h"

HomeActions::HomeActions(QObject* parent) : QObject(parent) {}

void HomeActions::set(Kind action, std::function<void()> run)
{
    m_actions.insert(action, std::move(run));
    Q_EMIT openersChanged();
}

bool HomeActions::run(Kind action)
{
    const auto it = m_actions.constFind(action);
    // An empty function is caught here because calling an empty std::function throws.
    if (it == m_actions.constEnd() || !it.value())
        return false;
    it.value()();
    return true;
}
