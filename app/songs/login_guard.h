#pragma once

#include <QCoro/QCoroTask>

// The login check of the player's account actions (liking), served by the account room when it
// exists; until then those actions stay hidden.
class LoginGuard
{
public:
    virtual ~LoginGuard() = default;
    // Answers true when a user is logged in; otherwise opens the account panel and answers false.
    virtual QCoro::Task<bool> checkLogin() = 0;

    static bool isInstalled();
    // False while nobody serves the check.
    static QCoro::Task<bool> requireLogin();
};
