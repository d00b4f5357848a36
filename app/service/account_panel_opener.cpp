#include "app/service/account_panel_opener.h"

namespace {
std::function<void()>& opener()
{
    static std::function<void()> registered;
    return registered;
}
} // namespace

void AccountPanelOpener::setOpener(std::function<void()> fn)
{
    opener() = std::move(fn);
}

bool AccountPanelOpener::hasOpener()
{
    return static_cast<bool>(opener());
}

bool AccountPanelOpener::open()
{
    if (!opener())
        return false;
    // A copy, so an opener that registers another keeps running.
    const auto run = opener();
    run();
    return true;
}
