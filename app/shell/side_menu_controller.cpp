/*
 * Works out the side menu's state when the controller starts, from the build data, the install
 * time and the online configuration, and stores the theme colour picked in the chooser. Only
 * opening or closing the chooser is signalled; the version text and the donation flag have to be
 * read after onStart.
 */
#include "app/shell/side_menu_controller.h"

#include "app/core/app_environment.h"
#include "app/core/preference_keys.h"
#include "app/core/time_utils.h"
#include "app/service/api_host_choice.h"
#include "app/service/online_config.h"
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
    // An install time of 0 counts as installed just now, so with a wait of zero or more days the
    // donation entry stays off.
    const QDateTime installDate = installed == 0 ? now : QDateTime::fromMSecsSinceEpoch(installed);
    bool daysOk = false;
    qint64 days = getOnlineConfig(QStringLiteral("ZanDay"), QStringLiteral("9999")).toLongLong(&daysOk);
    if (!daysOk)
        days = 9999;
    // Both tests must hold: with "ZanDay" at 30, an install 31 days old passes the first and one
    // 29 days old does not, and the install must also lie before the host group deadline.
    m_donateEnabled = installDate.addDays(days) < now && installDate < hostGroupDeadline();
}

void SideMenuController::toggleColorChooser()
{
    m_colorChooserOpen = !m_colorChooserOpen;
    Q_EMIT colorChooserOpenChanged();
}

const QList<QRgb>& SideMenuController::themePalette()
{
    static const QList<QRgb> palette{0xFFE51C23, 0xFFE91E63, 0xFFEC87C0, 0xFFAC92EC, 0xFF9C27B0,
                                     0xFF673AB7, 0xFF3F51B5, 0xFF5677FC, 0xFF3498DB, 0xFF5D9CEC,
                                     0xFF2ECC71, 0xFF1ABC9C, 0xFF009688, 0xFF259B24, 0xFF8BC34A,
                                     0xFFFFC107, 0xFFFF9800, 0xFFE67E22, 0xFFFF5722, 0xFF795548,
                                     0xFF34495E, 0xFF656D78, 0xFF607D8B, 0xFF9E9E9E, 0xFF95A5A6};
    return palette;
}

void SideMenuController::pickThemeColor(QRgb color, bool darkInForce)
{
    // Stored with its alpha; the colour listeners then recolour every bar.
    const auto& key = darkInForce ? PrefKeys::ColorPrimaryDark : PrefKeys::ColorPrimary;
    // QRgb is unsigned, so widening keeps the value positive: 0xFFE51C23 is stored as 4293205027.
    key.set(static_cast<qint64>(color));
}
