#include "app/shell/initial_bindings.h"

#include "app/library/browse_history_controller.h"
#include "app/platform/plugin_registrar.h"
#include "app/platform/window_manager.h"
#include "app/service/account_controller.h"
#include "app/shell/close_cleanup.h"
#include "app/core/preferences.h"
#include "app/core/registry.h"
#include "app/songs/login_guard.h"
#include "app/songs/song_player.h"
#include "app/songs/ui/score_player_hookup.h"
#include "app/viewer/score_screen_hooks.h"

#include <QCoreApplication>

void InitialBindings::registerInitialControllers()
{
    // The rooms add their controllers here as they are built, in this order: PlayController,
    // BrowseHistoryController, AccountController.
    // The sleep timer leaves the way the window's close does, then ends with exit code 0.
    ScorePlayerHookup::registerPlayController([]() {
        CloseCleanup::run();
        Preferences::instance().flush();
        QCoreApplication::exit(0);
    });
    Registry::put<BrowseHistoryController>([]() { return new BrowseHistoryController(); });
    Registry::put<AccountController>([]() { return new AccountController(); });
    // The start's hand-over runs it before the main page exists, so it cannot wait for the frame.
    scoreScreenHooks().autoLogin = []() {
        if (auto* account = Registry::find<AccountController>())
            account->autoLogin();
    };
    CloseCleanup::addStep([]() { SongPlayer::stopAllPlayers(); });
    ScorePlayerHookup::installScoreHooks();
    LoginGuard::install([]() -> QCoro::Task<bool> { co_return requireLogin(); });
    if (auto* windows = platformService<WindowManager>())
        ScorePlayerHookup::watchMainWindow(windows->window());
}
