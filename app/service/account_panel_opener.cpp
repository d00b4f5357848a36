#include "app/service/account_panel_opener.h"

#include "app/core/registry.h"

bool AccountPanelOpener::open()
{
    // Held for the call, so an opener that serves another keeps running.
    const auto opener = Registry::service<AccountPanelOpener>();
    if (!opener)
        return false;
    opener->openAccountPanel();
    return true;
}
