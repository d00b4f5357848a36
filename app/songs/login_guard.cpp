#include "app/songs/login_guard.h"

#include "app/core/registry.h"

bool LoginGuard::isInstalled()
{
    return Registry::isServed<LoginGuard>();
}

QCoro::Task<bool> LoginGuard::requireLogin()
{
    // Held over the wait, so a check served anew meanwhile cannot end this one.
    const auto check = Registry::service<LoginGuard>();
    if (!check)
        co_return false;
    co_return co_await check->checkLogin();
}
