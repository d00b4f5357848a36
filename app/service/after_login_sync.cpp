#include "app/service/after_login_sync.h"

#include "app/core/app_environment.h"
#include "app/core/registry.h"

QCoro::Task<> syncAfterLogin(QString loginName)
{
    if (!AppEnvironment::isOnline() || loginName.isEmpty())
        co_return;
    // Held for the whole run: a test or a restart may withdraw it while a step awaits.
    const auto sync = Registry::service<AfterLoginSync>();
    if (!sync)
        co_return;
    for (const auto& step : sync->steps()) {
        if (step)
            co_await step(loginName);
    }
}
