/*
 * Tells the home controller how to make each side panel and main page by storing a factory per
 * enum value; the widgets are made when a factory runs. The factories pair a panel with its
 * controller from the Registry and give it shared callbacks for closing and for picking a score.
 * Two panels also get a follower, a child of their controller that passes on each score the score
 * screen shows. registerFrameOpeners ends by letting the other opener groups register on the same
 * home controller.
 */
#include "app/shell/ui/panel_openers.h"

#include "app/core/registry.h"
#include "app/library/book_catalogue_controller.h"
#include "app/library/browse_history_controller.h"
#include "app/library/catalogue_index_controller.h"
#include "app/library/favorites_panel_controller.h"
#include "app/library/search_panel_controller.h"
#include "app/library/song_book_store.h"
#include "app/library/ui/book_catalogue_panel.h"
#include "app/library/ui/browse_history_panel.h"
#include "app/library/ui/catalogue_index_panel.h"
#include "app/library/ui/favorites_panel.h"
#include "app/library/ui/search_panel.h"
#include "app/service/account_controller.h"
#include "app/service/ui/account_panel.h"
#include "app/shell/home_controller.h"
#include "app/shell/ui/favorites_player.h"
#include "app/shell/ui/home_tabs_page.h"
#include "app/shell/ui/lyrics_openers.h"
#include "app/shell/ui/shell_openers.h"
#include "app/shell/ui/side_menu_panel.h"
#include "app/shell/ui/song_list_openers.h"
#include "app/shell/ui/storage_page.h"
#include "app/shell/ui/upload_openers.h"
#include "app/songs/play_controller.h"
#include "app/songs/song_list_controller.h"
#include "app/songs/songs_panel_controller.h"
#include "app/songs/ui/sleep_timer_dialog.h"
#include "app/songs/ui/song_list_page.h"
#include "app/songs/ui/songs_panel.h"
#include "app/transfer/download_controller.h"
#include "app/transfer/ui/download_panel.h"
#include "app/transfer/ui/lan_transfer_page.h"
#include "app/transfer/webdav_controller.h"
#include "app/viewer/score_controller.h"
#include "app/viewer/score_panels.h"
#include "app/viewer/shown_score_observers.h"
#include "app/viewer/ui/same_name_panel.h"
#include "app/viewer/ui/score_description_panel.h"

#include <QPointer>

namespace {
// The catalogue index marks each shown score in each of its tabs. It lives inside the index's
// controller, so it stops following when the panel's controller goes.
class CatalogueIndexFollower : public QObject, public ShownScoreObserver
{
public:
    // The index is both the QObject parent, which deletes the follower with it, and the guarded
    // target of scoreShown.
    explicit CatalogueIndexFollower(CatalogueIndexController* index) : QObject(index), m_index(index) {}
    void scoreShown(const SongPtr& score, const SongBookPtr&, const QString&) override
    {
        if (m_index)
            m_index->setScoreTexts(score);
    }

private:
    QPointer<CatalogueIndexController> m_index;
};

// The favourites panel sets its button for each shown score while it is the active side panel.
class FavoritesPanelFollower : public QObject, public ShownScoreObserver
{
public:
    explicit FavoritesPanelFollower(FavoritesPanelController* favorites)
        : QObject(favorites), m_favorites(favorites)
    {
    }
    void scoreShown(const SongPtr& score, const SongBookPtr&, const QString&) override
    {
        // The service is looked up on each call rather than stored, so a missing or replaced one
        // is handled. A score shown while another panel is active is skipped, and this also holds
        // for the starting score sent by followShownScore.
        const auto panels = Registry::service<ScorePanels>();
        if (m_favorites && panels && panels->isPanelActive(ScorePanel::favorites))
            m_favorites->updateFavoriteLabel(score);
    }

private:
    QPointer<FavoritesPanelController> m_favorites;
};

// A panel made again finds its controller running, and the controller keeps its one follower.
template <class Follower, class Controller> void followShownScore(Controller* controller)
{
    auto* observers = ShownScoreObservers::current();
    // With no observer list there is nothing to follow, so no follower is made either.
    if (!observers || !controller)
        return;
    Follower* follower = nullptr;
    for (QObject* child : controller->children()) {
        // The cast gives null for children of other types, so after a search without a match
        // follower is null and a new one is made.
        if ((follower = dynamic_cast<Follower*>(child)))
            break;
    }
    if (!follower) {
        follower = new Follower(controller);
        // Made after a score showed, the follower starts from that score.
        const auto* scores = Registry::find<ScoreController>();
        // Only a new follower is given the current score; one found among the children has been
        // following already. No score screen or no displayed score means no starting call.
        if (const SongPtr shown = scores ? scores->displayedScore() : SongPtr())
            follower->scoreShown(shown, SongBookStore::current()->bookById(shown->bookId),
                                 scores->descriptionText());
    }
    // Passed twice because the follower is both the observer and a QObject.
    observers->add(follower, follower);
}
} // namespace

// Needs a non-null home, which is used directly here. The stored lambdas capture ref instead,
// since they may run after the controller is gone.
void PanelOpeners::registerFrameOpeners(HomeController* home)
{
    using Panel = HomeController::SidePanel;
    QPointer<HomeController> ref(home);
    // Copied into each factory and from there into the panel, so every copy carries its own
    // guarded pointer.
    auto close = [ref]() {
        if (ref)
            ref->sidePanels()->closeTap();
    };
    // Shared by the panels that list scores. The choice goes through the score openers, so the
    // panels need not know the score screen.
    auto pick = [ref](const SongPtr& score) {
        if (ref)
            ref->scoreOpeners()->postEventAndCloseNarrowPanel(score);
    };

    // Returning null tells the caller that no page could be made.
    home->mainPages()->setFactory(HomeController::MainPage::homeTabs,
                                  [ref]() -> QObject* { return ref ? new HomeTabsPage(ref) : nullptr; });
    home->mainPages()->setFactory(HomeController::MainPage::songLists, [ref]() -> QObject* {
        // The page works with the pointer that putInstance returns, not with the one passed in;
        // the other factories here do the same.
        auto* lists = Registry::putInstance(new SongListController());
        auto* page = new SongListPage(lists, [ref]() {
            if (ref)
                ref->sidePanels()->openSideMenu();
        });
        page->setDetailOpener(
            [ref](const SongList& list) { SongListOpeners::openSongListDetail(ref, list); });
        return page;
    });
    // The songs panel is the way to the song list page: its second callback opens that main page.
    home->sidePanels()->setFactory(Panel::songs, [ref, close]() -> QObject* {
        auto* songs = Registry::putInstance(new SongsPanelController());
        return new SongsPanel(songs, close, [ref]() {
            if (ref)
                ref->mainPages()->open(HomeController::MainPage::songLists);
        });
    });
    home->sidePanels()->setFactory(Panel::sideMenu, [ref, close]() -> QObject* {
        return ref ? new SideMenuPanel(ref, close) : nullptr;
    });
    home->sidePanels()->setFactory(Panel::sameName,
                                   [close, pick]() -> QObject* { return new SameNamePanel(close, pick); });
    home->sidePanels()->setFactory(Panel::description,
                                   [close]() -> QObject* { return new ScoreDescriptionPanel(close); });
    // This controller is looked up, not made here. If it is not registered, the factory gives no
    // panel.
    home->sidePanels()->setFactory(Panel::history, [close]() -> QObject* {
        auto* history = Registry::find<BrowseHistoryController>();
        return history ? new BrowseHistoryPanel(history, close) : nullptr;
    });

    home->sidePanels()->setFactory(Panel::favorites, [close, pick]() -> QObject* {
        auto* favorites = Registry::putInstance(new FavoritesPanelController(favoritesPlayer()));
        // The follower comes before the panel, so the controller has had its chance to take the
        // shown score by the time the panel is built on it.
        followShownScore<FavoritesPanelFollower>(favorites);
        return new FavoritesPanel(favorites, close, pick);
    });
    home->sidePanels()->setFactory(Panel::bookChooser, [close]() -> QObject* {
        return new BookCataloguePanel(Registry::putInstance(new BookCatalogueController()), close);
    });
    home->sidePanels()->setFactory(Panel::search, [close, pick]() -> QObject* {
        return new SearchPanel(Registry::putInstance(new SearchPanelController()), close, pick);
    });
    home->sidePanels()->setFactory(Panel::catalogueIndex, [close, pick]() -> QObject* {
        auto* index = Registry::putInstance(new CatalogueIndexController());
        // Unlike the favourites follower, this one passes on scores whether or not its panel is
        // active, so the marks are current when the index is opened.
        followShownScore<CatalogueIndexFollower>(index);
        return new CatalogueIndexPanel(index, close, pick);
    });

    // An action rather than a panel: it opens a dialog, and does nothing while no player is
    // registered.
    home->actions()->set(HomeController::Action::sleepTimer, []() {
        if (auto* player = Registry::find<PlayController>())
            showSleepTimerDialog(player->sleepTimer());
    });
    // Like the history panel, this relies on a controller registered elsewhere and yields null
    // without it.
    home->sidePanels()->setFactory(Panel::account, [close]() -> QObject* {
        auto* account = Registry::find<AccountController>();
        return account ? new AccountPanel(account, close) : nullptr;
    });
    home->sidePanels()->setFactory(Panel::download, [close]() -> QObject* {
        return new DownloadPanel(Registry::putInstance(new DownloadController()), close);
    });
    // Only the close callback is passed; openLanTransferPage supplies the page and whatever it
    // needs.
    home->sidePanels()->setFactory(Panel::lanTransfer,
                                   [close]() -> QObject* { return openLanTransferPage(close); });
    home->sidePanels()->setFactory(Panel::storage, [close]() -> QObject* {
        return new StoragePage(Registry::putInstance(new WebdavController()), close);
    });
    // These add their own factories and actions to the same controller. The lyrics group, for one,
    // fills the word panels and the LRC main page, which are not set above.
    LyricsOpeners::registerOpeners(home);
    ShellOpeners::registerOpeners(home);
    SongListOpeners::registerOpeners(home);
    UploadOpeners::registerOpeners(home);
}
