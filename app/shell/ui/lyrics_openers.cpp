/*
 * Connects the lyric panel, the song words editor and the LRC task page to the home controller, so
 * that other code reaches them through services in the Registry. registerOpeners hands over
 * controllers, services, menu actions and panel factories; a panel exists once its factory has
 * run. The openers share one word panel group whose toggle both shows and hides, so they check
 * isShown around it. They hold the home controller in a QPointer because the registry and the
 * stored lambdas can outlast it.
 */
#include "app/shell/ui/lyrics_openers.h"

#include "app/core/event_bus.h"
#include "app/core/registry.h"
#include "app/service/account_controller.h"
#include "app/shell/home_controller.h"
#include "app/songs/lrc_task_list_controller.h"
#include "app/songs/lyric_info_controller.h"
#include "app/songs/lyrics_editor_opener.h"
#include "app/songs/model/panel_event.h"
#include "app/songs/play_controller.h"
#include "app/songs/song_words_edit_controller.h"
#include "app/songs/ui/lyric_panel.h"
#include "app/songs/ui/lyrics_task_panel.h"
#include "app/songs/ui/song_words_edit_panel.h"
#include "app/songs/ui/song_words_view_maker.h"
#include "app/viewer/score_controller.h"
#include "app/viewer/score_panels.h"

#include <QPointer>

namespace {
class HomeLyricsEditorOpener : public LyricsEditorOpener
{
public:
    explicit HomeLyricsEditorOpener(HomeController* home) : m_home(home) {}

    void showLyricsFor(qint64 musicId, const SongPtr& score) override
    {
        // The service stays reachable after the home controller is destroyed; the request is then
        // dropped.
        if (!m_home)
            return;
        QObject* panel = m_home->wordPanels()->ensure(HomeController::WordPanel::lyrics);
        if (!panel)
            return;
        // Toggling a panel that is already shown would hide it, so a second request leaves it open
        // and only loads the new lyrics.
        if (!m_home->wordPanels()->isShown(panel))
            m_home->wordPanels()->toggle(panel);
        if (auto* controller = Registry::find<LyricInfoController>())
            controller->loadLyricInfo(musicId, score);
    }
    // Despite the name, this closes the word panel group and leaves the side panels alone.
    void closeSidePanel() override
    {
        if (m_home)
            m_home->wordPanels()->close();
    }
    bool isLyricPanelShown() const override
    {
        return m_home && m_home->wordPanels()->isShown(
                             m_home->wordPanels()->panelOf(HomeController::WordPanel::lyrics));
    }
    void hideLyricPanel() override
    {
        // Without this check the toggle would open a hidden panel.
        if (isLyricPanelShown())
            m_home->wordPanels()->toggle(m_home->wordPanels()->panelOf(HomeController::WordPanel::lyrics));
    }

private:
    QPointer<HomeController> m_home;
};

// The score screen hands each shown score to the words editor while it is shown.
class WordsEditForwarder : public ScoreWordsPanel
{
public:
    explicit WordsEditForwarder(HomeController* home) : m_home(home) {}
    void forwardToSongWordsPanel(const SongPtr& score) override
    {
        // A null score is dropped here, so callers may pass on whatever score they have.
        if (!m_home || !score)
            return;
        QObject* panel = m_home->wordPanels()->panelOf(HomeController::WordPanel::wordsEdit);
        auto* controller = Registry::find<SongWordsEditController>();
        // A hidden editor is not loaded; it gets its score when openWordsEditPanel shows it.
        if (panel && controller && m_home->wordPanels()->isShown(panel))
            controller->showSongWords(score);
    }

private:
    QPointer<HomeController> m_home;
};
class HomeWordsEditOpener : public WordsEditOpener
{
public:
    explicit HomeWordsEditOpener(HomeController* home) : m_home(home) {}
    void openWordsEditPanel(const SongPtr& score, bool showNext) override
    {
        // The home controller is tested first, so no login is asked for when there is nowhere to
        // show the editor.
        if (!m_home || !requireLogin(true))
            return;
        QObject* panel = m_home->wordPanels()->ensure(HomeController::WordPanel::wordsEdit);
        auto* controller = Registry::find<SongWordsEditController>();
        // Both are checked before the toggle, so a failure leaves the panels and the posted state
        // unchanged.
        if (!panel || !controller)
            return;
        m_home->wordPanels()->toggle(panel);
        // Read after the toggle, because the same call closes an editor that was open. In that
        // case the side panels stay, the event carries false, and the forwarder below loads
        // nothing.
        const bool shown = m_home->wordPanels()->isShown(panel);
        if (shown)
            m_home->sidePanels()->hide();
        postAppEvent(PanelEvent{PanelKind::wordsEdit, shown});
        // Set before the score is forwarded, so the controller already has the flag when
        // showSongWords runs.
        controller->setShowNext(showNext);
        SongPtr target = score;
        // A null score means the one on the score screen. With no score screen, or nothing
        // displayed there, target stays null and the forwarder ignores it.
        if (!target) {
            if (auto* screen = Registry::find<ScoreController>())
                target = screen->displayedScore();
        }
        WordsEditForwarder(m_home).forwardToSongWordsPanel(target);
    }

private:
    QPointer<HomeController> m_home;
};
} // namespace

void LyricsOpeners::registerOpeners(HomeController* home)
{
    QPointer<HomeController> ref(home);
    Registry::put<LyricInfoController>(
        []() { return new LyricInfoController(Registry::find<PlayController>()); });
    // The return type is spelled out because the branches return nullptr and a LyricPanel pointer,
    // from which a lambda cannot deduce one type.
    home->wordPanels()->setFactory(HomeController::WordPanel::lyrics, [ref]() -> QObject* {
        auto* controller = Registry::find<LyricInfoController>();
        if (!ref || !controller)
            return nullptr;
        return new LyricPanel(controller, [ref]() {
            if (ref)
                ref->wordPanels()->close();
        });
    });
    Registry::serve<LyricsEditorOpener>(std::make_shared<HomeLyricsEditorOpener>(home));
    Registry::serve<ScoreWordsView>(std::make_shared<SongWordsViewMaker>());
    Registry::serve<ScoreWordsPanel>(std::make_shared<WordsEditForwarder>(home));

    Registry::put<LrcTaskListController>([]() { return new LrcTaskListController(); });
    home->mainPages()->setFactory(HomeController::MainPage::lrcEdit, [ref]() -> QObject* {
        auto* controller = Registry::find<LrcTaskListController>();
        if (!ref || !controller)
            return nullptr;
        // The callback checks ref again, since it runs long after the factory did.
        return new LyricsTaskPanel(controller, [ref]() {
            if (ref)
                ref->sidePanels()->openSideMenu();
        });
    });
    Registry::put<SongWordsEditController>([]() { return new SongWordsEditController(); });
    home->wordPanels()->setFactory(HomeController::WordPanel::wordsEdit, [ref]() -> QObject* {
        auto* controller = Registry::find<SongWordsEditController>();
        if (!ref || !controller)
            return nullptr;
        return new SongWordsEditPanel(controller, [ref]() {
            if (ref)
                ref->wordPanels()->close();
        });
    });
    // Shared between the registry and the menu action, so the action keeps working on its own
    // reference.
    const auto wordsEditor = std::make_shared<HomeWordsEditOpener>(home);
    Registry::serve<WordsEditOpener>(wordsEditor);
    home->actions()->set(HomeController::Action::wordsEdit,
                         [wordsEditor]() { wordsEditor->openWordsEditPanel(nullptr, true); });
    home->actions()->set(HomeController::Action::lrcEdit, [ref]() {
        if (!ref || !requireLogin(true))
            return;
        // Opening a main page hides the side and word panels.
        ref->mainPages()->open(HomeController::MainPage::lrcEdit);
    });
}
