#pragma once

#include "app/core/base_controller.h"

#include <QPointer>
#include <QString>

class HomeController;

// The side menu's state: the version text of its support heading and whether the donation
// entry is offered.
class SideMenuController : public BaseController
{
    Q_OBJECT
public:
    explicit SideMenuController(HomeController* home, QObject* parent = nullptr);

    HomeController* home() const { return m_home; }
    QString aboutVersionText() const { return m_aboutVersionText; }
    bool donateEnabled() const { return m_donateEnabled; }

protected:
    void onStart() override;

private:
    QPointer<HomeController> m_home;
    QString m_aboutVersionText;
    bool m_donateEnabled = false;
};
