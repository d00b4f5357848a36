#include "app/songs/login_guard.h"

namespace {
LoginGuard::Check& installed()
{
    static LoginGuard::Check check;
    return check;
}
} // namespace

void LoginGuard::install(Check check)
{
    installed() = std::move(check);
}

bool LoginGuard::isInstalled()
{
    return bool(installed());
}

QCoro::Task<bool> LoginGuard::requireLogin()
{
    if (!installed())
        co_return false;
    const Check check = installed();
    co_return co_await check();
}
