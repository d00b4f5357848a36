#pragma once

#include <QCoro/QCoroTask>
#include <functional>

// The login check of the player's account actions (liking). The account room installs its
// check when it exists; until then those actions stay hidden.
namespace LoginGuard {
// Answers true when a user is logged in; otherwise opens the account panel and answers false.
using Check = std::function<QCoro::Task<bool>()>;
void install(Check check);
bool isInstalled();
QCoro::Task<bool> requireLogin();
} // namespace LoginGuard
