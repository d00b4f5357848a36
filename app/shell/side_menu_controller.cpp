#include "app/shell/side_menu_controller.h"

#include "app/service/api_host_choice.h"
#include "app/service/online_config.h"
#include "app/core/app_environment.h"
#include "app/core/preference_keys.h"
#include "app/core/time_utils.h"
#include "app/shell/home_controller.h"

SideMenuController::SideMenuController(HomeController* home, QObject* parent)
    : BaseController(parent), m_home(home)
{
}

void SideMenuController::onStart()
{
    m_aboutVersionText = AppEnvironment::appVersion + QLatin1Char('(') +
                         QString::number(AppEnvironment::appBuildNumber) + QLatin1Char(')');
    qint64 installed = installTimeMillis();
    const QDateTime now = Clock::now();
    const QDateTime installDate = installed == 0 ? now : QDateTime::fromMSecsSinceEpoch(installed);
    bool daysOk = false;
    qint64 days = getOnlineConfig(QStringLiteral("ZanDay"), QStringLiteral("9999")).toLongLong(&daysOk);
    if (!daysOk)
        days = 9999;
    m_donateEnabled = installDate.addDays(days) < now && installDate < hostGroupDeadline();
}
