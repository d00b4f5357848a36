/*
 * Fills the registry with the app's controllers and with small adapters that let one room call
 * another through an interface. registerInitialControllers runs before the app service and the
 * main page exist, so its adapters look their target up at the moment of the call instead of
 * holding it. serveMainPage adds the adapters that need the HomeController, starts the catalogue
 * update and gives the home its help, donation and feedback actions.
 */
#include "app/shell/initial_bindings.h"

#include "app/core/preferences.h"
#include "app/core/registry.h"
#include "app/library/browse_history_controller.h"
#include "app/library/catalogue_update.h"
#include "app/library/followed_books.h"
#include "app/library/history_score_opener.h"
#include "app/platform/multi_window.h"
#include "app/platform/plugin_registrar.h"
#include "app/platform/screen_list.h"
#include "app/platform/window_manager.h"
#include "app/service/account_controller.h"
#include "app/service/after_login_sync.h"
#include "app/shell/app_service.h"
#include "app/shell/app_support.h"
#include "app/shell/close_cleanup.h"
#include "app/shell/home_account_panel_opener.h"
#include "app/shell/home_controller.h"
#include "app/shell/home_main_view_return.h"
#include "app/shell/home_score_panels.h"
#include "app/shell/storage_outputs.h"
#include "app/songs/login_guard.h"
#include "app/songs/score_recorder.h"
#include "app/songs/song_list_detail_controller.h"
#include "app/songs/song_player.h"
#include "app/songs/ui/lyrics_player_view.h"
#include "app/songs/ui/score_player_hookup.h"
#include "app/transfer/song_list_cover_upload.h"
#include "app/viewer/automatic_login.h"
#include "app/viewer/projection_controller.h"
#include "app/viewer/score_controller.h"
#include "app/viewer/score_print.h"
#include "app/viewer/store_score_favorites.h"
#include "app/viewer/ui/projection_screen_chooser.h"

#include <QCoreApplication>

namespace {
// Started by the hand-over before the main page exists, so it cannot wait for the frame.
class AccountAutomaticLogin : public AutomaticLogin
{
public:
    void autoLogin() override
    {
        // Looked up on each call, so serving this object does not itself need an account
        // controller; with none found the log-in is skipped.
        if (auto* account = Registry::find<AccountController>())
            account->autoLogin();
    }
};

class ScoreHistoryOpener : public HistoryScoreOpener
{
public:
    void openHistoryEntry(const HistoryEntry& entry) override
    {
        if (auto* score = Registry::find<ScoreController>())
            score->openHistoryEntry(entry);
    }
};

class AppCatalogueReset : public CatalogueReset
{
public:
    QCoro::Task<bool> resetCatalogueDatabase() override
    {
        // ModuleEntry puts the app service only after these bindings are made, so it cannot be
        // captured earlier. Without one the answer is false.
        auto* service = Registry::find<AppService>();
        // No co_await inside a conditional expression: GCC 12 destroys its temporaries twice.
        if (!service)
            co_return false;
        co_return co_await service->resetCatalogueDatabase();
    }
};

class ServiceSongListCoverUpload : public SongListCoverUpload
{
public:
    QCoro::Task<std::optional<qint64>> uploadCroppedCover(qint64 songListId, QImage cover) override
    {
        // The coroutine owns cover as a by-value parameter, so the image can be moved on without a
        // copy.
        co_return co_await uploadSongListCoverImage(songListId, std::move(cover));
    }
};

class AccountLoginGuard : public LoginGuard
{
public:
    // The check is a plain call whose bool is wrapped to fit the interface's task; the leading ::
    // picks the free function of the global namespace.
    QCoro::Task<bool> checkLogin() override { co_return ::requireLogin(); }
};
} // namespace

void InitialBindings::registerInitialControllers()
{
    // The sleep timer leaves the way the window's close does, then ends with exit code 0.
    ScorePlayerHookup::registerPlayController([]() {
        // The order counts: the cleanup runs first so that preferences it may change are still in
        // the flush, and exit comes last because it only tells the event loop to return.
        runCloseCleanup();
        Preferences::instance().flush();
        QCoreApplication::exit(0);
    });
    // put takes a function, so no controller is built on this line; serve takes a finished object,
    // so the adapters exist from now on.
    Registry::put<BrowseHistoryController>([]() { return new BrowseHistoryController(); });
    Registry::serve<HistoryScoreOpener>(std::make_shared<ScoreHistoryOpener>());
    Registry::put<AccountController>([]() { return new AccountController(); });
    Registry::serve<AutomaticLogin>(std::make_shared<AccountAutomaticLogin>());
    Registry::serve<ScorePlayback>(std::make_shared<PlayerScorePlayback>());
    Registry::serve<ScoreRecording>(std::make_shared<ScoreRecorder>());
    Registry::serve<PlayerScoreView>(std::make_shared<ImagePlayerScoreView>());
    Registry::serve<PlayerLyricView>(std::make_shared<LyricsPlayerView>());
    Registry::serve<LoginGuard>(std::make_shared<AccountLoginGuard>());
    Registry::serve<SongListCoverUpload>(std::make_shared<ServiceSongListCoverUpload>());
    Registry::serve<ScoreFavorites>(std::make_shared<StoreScoreFavorites>());
    Registry::serve<CatalogueReset>(std::make_shared<AppCatalogueReset>());
    // One object stands behind both interfaces, so the audio exports and the folder opener share
    // whatever state it holds.
    const auto storage = std::make_shared<StorageOutputs>();
    Registry::serve<ScoreAudioExports>(storage);
    Registry::serve<ScoreFolderOpener>(storage);
    if (auto* windows = platformService<WindowManager>())
        ScorePlayerHookup::watchMainWindow(windows->window());
    // The callback asks for the window manager again when it runs, so no pointer to it is kept;
    // without one the focus stays where it is.
    auto projection = std::make_shared<ProjectionController>(
        nullptr, platformService<MultiWindow>(), platformService<ScreenList>(), []() {
            if (auto* windows = platformService<WindowManager>())
                windows->focus();
        });
    // Set before the controller is served, so nobody who looks up ScoreProjection gets it without
    // a chooser.
    projection->setScreenChooser(
        [](const QList<ScreenInfo>& screens) { ProjectionScreenChooser::show(screens, nullptr); });
    Registry::serve<ScoreProjection>(projection);
    Registry::serve<ScorePrinting>(std::make_shared<ScorePrinter>());
}

void InitialBindings::serveMainPage(HomeController* home)
{
    // The adapters get the raw home pointer, and setAction is called on it further down without a
    // check, so home must not be null.
    Registry::serve<ScorePanels>(std::make_shared<HomeScorePanels>(home));
    Registry::serve<AccountPanelOpener>(std::make_shared<HomeAccountPanelOpener>(home));
    Registry::serve<MainViewReturn>(std::make_shared<HomeMainViewReturn>(home));
    // The catalogue update starts with the main page and is not waited for.
    updateCatalogueOnline();
    home->setAction(HomeController::Action::help, []() { AppSupport::openHelp(); });
    home->setAction(HomeController::Action::donation, []() { AppSupport::openDonation(); });
    home->setAction(HomeController::Action::feedback, []() { AppSupport::showContactOptions(); });
}
