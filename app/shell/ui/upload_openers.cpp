/*
 * Registers what the two upload pages need: the sheets, the song file upload, the two controllers,
 * a factory for each page and the menu action that opens it. An action checks the log-in and then
 * opens its page, and the page's factory looks up the controller and builds the panel around it.
 */
#include "app/shell/ui/upload_openers.h"

#include "app/core/registry.h"
#include "app/service/account_controller.h"
#include "app/shell/home_controller.h"
#include "app/transfer/score_upload_controller.h"
#include "app/transfer/ui/score_upload_sheet_views.h"
#include "app/transfer/ui/upload_scores_panel.h"
#include "app/transfer/ui/upload_songs_panel.h"
#include "app/transfer/upload_songs_controller.h"
#include "app/viewer/score_outputs.h"

#include <QPointer>

namespace {
// Keeps no state; it lets code that knows only ScoreUploads reach the static upload function of
// UploadSongsController.
class SongFileUploads : public ScoreUploads
{
public:
    void pickSongFileAndUpload(const SongPtr& score, int kind, std::function<void(int)> progress) override
    {
        UploadSongsController::pickSongFileAndUpload(score, kind, std::move(progress));
    }
};
} // namespace

void UploadOpeners::registerOpeners(HomeController* home)
{
    QPointer<HomeController> ref(home);
    // Both panels get a copy of this, so it checks that the home controller still exists each time
    // it is called.
    auto openMenu = [ref]() {
        if (ref)
            ref->sidePanels()->openSideMenu();
    };
    Registry::serve<ScoreUploadSheets>(std::make_shared<ScoreUploadSheetViews>());
    Registry::serve<ScoreUploads>(std::make_shared<SongFileUploads>());
    Registry::put<ScoreUploadController>([]() { return new ScoreUploadController(); });
    Registry::put<UploadSongsController>([]() { return new UploadSongsController(); });
    home->mainPages()->setFactory(HomeController::MainPage::scoreUpload, [openMenu]() -> QObject* {
        auto* controller = Registry::find<ScoreUploadController>();
        // Without a registered controller the factory answers null and builds no panel.
        return controller ? new UploadScoresPanel(controller, openMenu) : nullptr;
    });
    home->mainPages()->setFactory(HomeController::MainPage::songUpload, [openMenu]() -> QObject* {
        auto* controller = Registry::find<UploadSongsController>();
        return controller ? new UploadSongsPanel(controller, openMenu) : nullptr;
    });
    for (const auto& [action, page] :
         {std::pair{HomeController::Action::scoreUpload, HomeController::MainPage::scoreUpload},
          std::pair{HomeController::Action::songUpload, HomeController::MainPage::songUpload}}) {
        // page is captured by value, since the pair it comes from lives only as long as the loop.
        // The log-in is checked at each press, not at registration, and a false answer opens
        // nothing.
        home->actions()->set(action, [ref, page]() {
            if (!ref || !requireLogin(true))
                return;
            ref->mainPages()->open(page);
        });
    }
}
