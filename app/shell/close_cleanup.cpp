/*
 * Runs the closing steps in their order, once per CloseCleanup object, skipping empty ones.
 */
#include "app/shell/close_cleanup.h"

#include "app/core/registry.h"

void CloseCleanup::run()
{
    if (m_ran)
        return;
    // Set before the loop, so a step that leads back here does not start the steps again.
    m_ran = true;
    for (const auto& step : m_steps) {
        if (step)
            step();
    }
}

void runCloseCleanup()
{
    if (const auto cleanup = Registry::service<CloseCleanup>())
        cleanup->run();
}
