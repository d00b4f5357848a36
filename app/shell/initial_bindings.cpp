#include "app/shell/initial_bindings.h"

#include "app/shell/core/registry.h"

void InitialBindings::registerInitialControllers()
{
    // The rooms add their controllers here as they are built: PlayController,
    // HistoryController, AccountController.
}
