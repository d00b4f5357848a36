#include "app/shell/close_cleanup.h"

#include <vector>

namespace {
std::vector<std::function<void()>>& steps()
{
    static std::vector<std::function<void()>> s;
    return s;
}
bool g_ran = false;
} // namespace

void CloseCleanup::addStep(std::function<void()> step)
{
    steps().push_back(std::move(step));
}

void CloseCleanup::run()
{
    if (g_ran)
        return;
    g_ran = true;
    for (const auto& step : steps())
        step();
}

bool CloseCleanup::hasRun()
{
    return g_ran;
}

void CloseCleanup::resetForTests()
{
    steps().clear();
    g_ran = false;
}
