#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <vector>

// What runs after every successful log-in, in its order. The start sequence lists the steps
// (the library's synchronisations) and serves them, so this room needs nothing from above it.
class AfterLoginSync
{
public:
    using Step = std::function<QCoro::Task<>(QString loginName)>;
    explicit AfterLoginSync(std::vector<Step> steps) : m_steps(std::move(steps)) {}

    const std::vector<Step>& steps() const { return m_steps; }

private:
    std::vector<Step> m_steps;
};

// When online and the login name is not empty, runs the served steps in turn, each awaited
// before the next.
QCoro::Task<> syncAfterLogin(QString loginName);
