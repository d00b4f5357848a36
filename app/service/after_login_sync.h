#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

// What runs after every successful log-in. The library registers its synchronisations here
// (the followed books, then the favourites), so this room needs nothing from above it.
namespace AfterLoginSync {
using Step = std::function<QCoro::Task<>(QString loginName)>;
// Steps run in the order they were added, each awaited before the next.
void addStep(Step step);
int stepCount();
void resetForTests();
} // namespace AfterLoginSync

// When online and the login name is not empty, runs the registered steps in turn.
QCoro::Task<> syncAfterLogin(QString loginName);
