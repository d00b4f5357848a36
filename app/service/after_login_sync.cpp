#include "app/service/after_login_sync.h"

#include "app/core/app_environment.h"

#include <vector>

namespace {
std::vector<AfterLoginSync::Step>& steps()
{
    static std::vector<AfterLoginSync::Step> list;
    return list;
}
} // namespace

void AfterLoginSync::addStep(Step step)
{
    steps().push_back(std::move(step));
}

int AfterLoginSync::stepCount()
{
    return static_cast<int>(steps().size());
}

void AfterLoginSync::resetForTests()
{
    steps().clear();
}

QCoro::Task<> syncAfterLogin(QString loginName)
{
    if (!AppEnvironment::isOnline() || loginName.isEmpty())
        co_return;
    // A copy: a step that registers another must not move the list under the loop.
    const auto toRun = steps();
    for (const auto& step : toRun) {
        if (step)
            co_await step(loginName);
    }
}
