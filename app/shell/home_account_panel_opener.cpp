/*
 * Opens the account side panel through the main page's side panels, so a call while it is shown
 * hides it.
 */
#include "app/shell/home_account_panel_opener.h"

#include "app/shell/home_controller.h"

HomeAccountPanelOpener::HomeAccountPanelOpener(HomeController* home) : m_home(home) {}

void HomeAccountPanelOpener::openAccountPanel()
{
    if (m_home)
        m_home->sidePanels()->open(HomeController::SidePanel::account);
}
