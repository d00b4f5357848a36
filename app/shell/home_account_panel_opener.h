#pragma once

#include "app/service/account_panel_opener.h"

#include <QPointer>

class HomeController;

// The account panel of the main page, for the login guard of any room.
class HomeAccountPanelOpener : public AccountPanelOpener
{
public:
    explicit HomeAccountPanelOpener(HomeController* home);
    void openAccountPanel() override;

private:
    QPointer<HomeController> m_home;
};
