/*
 * Gives the home controller the factories and actions that open the shell's own panels and menus.
 * Each factory call makes a new controller, puts it in the registry and builds the page on it; the
 * page's destructor removes it again. Nothing is built at registration, and the stored callbacks
 * reach the home controller through a guarded pointer.
 */
#include "app/shell/ui/shell_openers.h"

#include "app/core/registry.h"
#include "app/shell/home_controller.h"
#include "app/shell/settings_controller.h"
#include "app/shell/share_app_controller.h"
#include "app/shell/side_menu_controller.h"
#include "app/shell/ui/settings_page.h"
#include "app/shell/ui/share_app_panel.h"
#include "app/shell/ui/side_menu_panel.h"
#include "app/widgets/menu_below.h"

#include <QMenu>
#include <QPointer>

namespace {
// "使用场景": a menu below the entry; "听歌" opens the song-list page, "看谱" the score.
QCoro::Task<> chooseUsageScene(QPointer<HomeController> home)
{
    if (!home)
        co_return;
    auto* sideMenu =
        qobject_cast<SideMenuPanel*>(home->sidePanels()->panelOf(HomeController::SidePanel::sideMenu));
    // The anchor is null when the side menu is not open or does not offer the entry. The menu then
    // has no parent, and only the deleteLater() below frees it.
    QWidget* anchor = sideMenu ? sideMenu->entryButton(QStringLiteral("使用场景")) : nullptr;
    auto* menu = new QMenu(anchor);
    menu->setObjectName(QStringLiteral("usageSceneMenu"));
    menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: 48px; padding: 0 24px; }"));
    QAction* score = menu->addAction(QStringLiteral("看谱"));
    QAction* songs = menu->addAction(QStringLiteral("听歌"));
    songs->setEnabled(home->mainPages()->hasOpener(HomeController::MainPage::songLists));
    QPointer<QMenu> menuRef(menu);
    QAction* chosen = co_await showMenuBelow(anchor, menu);
    // The choice is turned into flags before the menu, which owns both actions, is scheduled for
    // deletion.
    const bool toSongs = chosen && chosen == songs;
    const bool toScore = chosen && chosen == score;
    if (menuRef)
        menuRef->deleteLater();
    // Checked a second time, because the home controller may have been destroyed while the menu
    // was open.
    if (!home)
        co_return;
    if (toSongs)
        home->mainPages()->open(HomeController::MainPage::songLists);
    else if (toScore)
        home->mainPages()->selectFirstTab();
}
} // namespace

void ShellOpeners::registerOpeners(HomeController* home)
{
    using Panel = HomeController::SidePanel;
    // home itself must not be null, as it is used directly below; the guarded copy serves the
    // callbacks that run later.
    QPointer<HomeController> ref(home);
    auto close = [ref]() {
        if (ref)
            ref->sidePanels()->closeTap();
    };
    home->sidePanels()->setFactory(Panel::settings, [close]() -> QObject* {
        return new SettingsPage(Registry::putInstance(new SettingsController()), close);
    });
    home->sidePanels()->setFactory(Panel::shareApp, [close]() -> QObject* {
        return new ShareAppPanel(Registry::putInstance(new ShareAppController()), close);
    });
    home->actions()->set(HomeController::Action::usageScene, [ref]() { chooseUsageScene(ref); });
    // The side menu's controller is registered only while its panel exists, so it is looked up at
    // each run.
    home->actions()->set(HomeController::Action::colorChooser, []() {
        if (auto* menu = Registry::find<SideMenuController>())
            menu->toggleColorChooser();
    });
}
