#pragma once

#include "app/core/main_view_return.h"

#include <QPointer>

class HomeController;

// The main page's way back to the score screen; once the page is gone it does nothing.
class HomeMainViewReturn : public MainViewReturn
{
public:
    explicit HomeMainViewReturn(HomeController* home);
    void returnToMainView() override;

private:
    QPointer<HomeController> m_home;
};
