/*
 * Connects the home controller to the song-list page, its detail panel and shared links.
 * registerOpeners sets the factory of the detail panel and serves two openers through the
 * registry. A shared link runs through a coroutine that hands its result to HomeLinkTargets, which
 * shows a score, plays a song or opens a list in the detail panel. The objects here hold the home
 * controller by QPointer, so a call after its destruction does nothing to it.
 */
#include "app/shell/ui/song_list_openers.h"

#include "app/core/registry.h"
#include "app/core/shared_link_opener.h"
#include "app/shell/home_controller.h"
#include "app/songs/play_controller.h"
#include "app/songs/shared_link.h"
#include "app/songs/song_list_controller.h"
#include "app/songs/song_list_detail_controller.h"
#include "app/songs/song_list_page_opener.h"
#include "app/songs/ui/play_view.h"
#include "app/songs/ui/song_list_detail_panel.h"
#include "app/songs/ui/song_list_page.h"
#include "app/viewer/score_controller.h"

#include <QPointer>
#include <QUrl>

namespace {
using Panel = HomeController::SidePanel;

// Opens the page or brings it up through the main pages; null when the result is not a
// SongListPage, so callers check it.
SongListPage* openPage(HomeController* home)
{
    return qobject_cast<SongListPage*>(home->mainPages()->open(HomeController::MainPage::songLists));
}

class HomeSongListPageOpener : public SongListPageOpener
{
public:
    explicit HomeSongListPageOpener(HomeController* home) : m_home(home) {}
    void openSongListPage(int tab) override
    {
        if (!m_home)
            return;
        if (SongListPage* page = openPage(m_home); page && page->controller())
            page->controller()->selectTab(tab);
    }

private:
    QPointer<HomeController> m_home;
};

class HomeLinkTargets : public SharedLinkTargets
{
public:
    explicit HomeLinkTargets(HomeController* home) : m_home(home) {}
    void showScore(const SongPtr& score) override
    {
        if (auto* screen = Registry::find<ScoreController>())
            screen->displayScore(score);
    }
    void playSharedSong(const MusicPtr& song) override
    {
        auto* player = Registry::find<PlayController>();
        if (!player)
            return;
        // The play list is replaced first, so it holds just this song when playSong runs.
        player->playList()->replace({song});
        player->playSong(song, PlaySource::share);
        openPlayerView(player);
    }
    void openSongListDetail(const SongList& list) override
    {
        // The page has to open before its detail panel; if it does not, the panel is left alone.
        if (!m_home || !openPage(m_home))
            return;
        SongListOpeners::openSongListDetail(m_home, list);
    }

private:
    QPointer<HomeController> m_home;
};

class HomeSharedLinkOpener : public SharedLinkOpener
{
public:
    explicit HomeSharedLinkOpener(HomeController* home) : m_home(home) {}
    void openSharedLink(const QString& link) override
    {
        if (!m_home)
            return;
        // The lambda captures nothing and takes both values as parameters, because a coroutine
        // keeps its parameters in its frame, while captures would die with the temporary lambda at
        // the end of this statement. targets lives in the same frame and so lasts across the
        // co_await. The task is dropped: the caller does not wait for the link.
        [](QUrl link, QPointer<HomeController> home) -> QCoro::Task<> {
            HomeLinkTargets targets(home);
            co_await ::openSharedLink(link, targets);
        }(QUrl(link), m_home);
    }

private:
    QPointer<HomeController> m_home;
};
} // namespace

void SongListOpeners::registerOpeners(HomeController* home)
{
    QPointer<HomeController> ref(home);
    home->sidePanels()->setFactory(Panel::songListDetail, [ref]() -> QObject* {
        if (!ref)
            return nullptr;
        // The controller is put in the registry here, which is where openSongListDetail finds it
        // once the panel exists.
        auto* controller = Registry::putInstance(new SongListDetailController());
        controller->setHidePanel([ref]() {
            if (ref)
                ref->sidePanels()->hide();
        });
        return new SongListDetailPanel(controller, [ref]() {
            if (ref)
                ref->sidePanels()->closeTap();
        });
    });
    Registry::serve<SongListPageOpener>(std::make_shared<HomeSongListPageOpener>(home));
    Registry::serve<SharedLinkOpener>(std::make_shared<HomeSharedLinkOpener>(home));
}

void SongListOpeners::openSongListDetail(HomeController* home, SongList list)
{
    // ensure comes before the lookup, since the panel's factory is what registers the controller.
    // With a null home the panel is null and the call ends below, before home is used.
    QObject* panel = home ? home->sidePanels()->ensure(Panel::songListDetail) : nullptr;
    auto* controller = Registry::find<SongListDetailController>();
    if (!panel || !controller)
        return;
    if (!home->sidePanels()->isActive(panel))
        home->sidePanels()->show(panel);
    // In a narrow window the panel covers the page and its player bar, so it brings its own.
    controller->loadSongListDetail(list, home->sidePanels()->width() >= home->layoutWidth());
}
