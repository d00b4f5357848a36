#include "app/shell/ui/lyrics_openers.h"

#include "app/core/registry.h"
#include "app/shell/home_controller.h"
#include "app/songs/lyric_info_controller.h"
#include "app/songs/lyrics_editor_opener.h"
#include "app/songs/play_controller.h"
#include "app/service/account_controller.h"
#include "app/songs/lrc_task_list_controller.h"
#include "app/songs/ui/lyric_panel.h"
#include "app/songs/ui/lyrics_task_panel.h"
#include "app/songs/ui/song_words_view_maker.h"
#include "app/viewer/score_panels.h"

#include <QPointer>

namespace {
class HomeLyricsEditorOpener : public LyricsEditorOpener
{
public:
    explicit HomeLyricsEditorOpener(HomeController* home) : m_home(home) {}

    void showLyricsFor(qint64 musicId, const SongPtr& score) override
    {
        if (!m_home)
            return;
        QObject* panel = m_home->ensureWordPanel(HomeController::WordPanel::lyrics);
        if (!panel)
            return;
        if (!m_home->isPanelShown(panel))
            m_home->toggleWordPanel(panel);
        if (auto* controller = Registry::find<LyricInfoController>())
            controller->loadLyricInfo(musicId, score);
    }
    void closeSidePanel() override
    {
        if (m_home)
            m_home->closeSidePanel();
    }

private:
    QPointer<HomeController> m_home;
};

// The toolbar's words button needs a words panel to follow the score; the words editor that
// would take the score is not built yet, so the score is not passed on.
class WordsEditForwarder : public ScoreWordsPanel
{
public:
    void forwardToSongWordsPanel(const SongPtr&) override {}
};
} // namespace

void LyricsOpeners::registerOpeners(HomeController* home)
{
    QPointer<HomeController> ref(home);
    Registry::put<LyricInfoController>(
        []() { return new LyricInfoController(Registry::find<PlayController>()); });
    home->setWordPanelFactory(HomeController::WordPanel::lyrics, [ref]() -> QObject* {
        auto* controller = Registry::find<LyricInfoController>();
        if (!ref || !controller)
            return nullptr;
        return new LyricPanel(controller, [ref]() {
            if (ref)
                ref->closeSidePanel();
        });
    });
    Registry::serve<LyricsEditorOpener>(std::make_shared<HomeLyricsEditorOpener>(home));
    Registry::serve<ScoreWordsView>(std::make_shared<SongWordsViewMaker>());
    Registry::serve<ScoreWordsPanel>(std::make_shared<WordsEditForwarder>());

    Registry::put<LrcTaskListController>([]() { return new LrcTaskListController(); });
    home->setMainPageFactory(HomeController::MainPage::lrcEdit, [ref]() -> QObject* {
        auto* controller = Registry::find<LrcTaskListController>();
        if (!ref || !controller)
            return nullptr;
        return new LyricsTaskPanel(
            controller,
            [ref]() {
                if (ref)
                    ref->openSideMenu();
            },
            [ref]() {
                if (ref)
                    ref->selectFirstMainTab();
            });
    });
    home->setAction(HomeController::Action::lrcEdit, [ref]() {
        if (!ref || !requireLogin(true))
            return;
        ref->openMainPage(HomeController::MainPage::lrcEdit);
        ref->hideSidePanel();
        ref->closeSidePanel();
    });
}
