#include "app/shell/initial_bindings.h"

#include "app/library/browse_history_controller.h"
#include "app/service/account_controller.h"
#include "app/shell/core/registry.h"
#include "app/viewer/score_screen_hooks.h"

void InitialBindings::registerInitialControllers()
{
    // The rooms add their controllers here as they are built, in this order: PlayController,
    // BrowseHistoryController, AccountController.
    Registry::put<BrowseHistoryController>([]() { return new BrowseHistoryController(); });
    Registry::put<AccountController>([]() { return new AccountController(); });
    // The start's hand-over runs it before the main page exists, so it cannot wait for the frame.
    scoreScreenHooks().autoLogin = []() {
        if (auto* account = Registry::find<AccountController>())
            account->autoLogin();
    };
}
