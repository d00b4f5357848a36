/*
 * Closes a words editor that is shown, posts that it closed, and then brings the first main page
 * to the front.
 */
#include "app/shell/home_main_view_return.h"

#include "app/core/event_bus.h"
#include "app/shell/home_controller.h"
#include "app/songs/model/panel_event.h"

HomeMainViewReturn::HomeMainViewReturn(HomeController* home) : m_home(home) {}

void HomeMainViewReturn::returnToMainView()
{
    if (!m_home)
        return;
    // A words editor left open would stay over the score screen.
    QObject* words = m_home->wordPanels()->panelOf(HomeController::WordPanel::wordsEdit);
    // The event belongs to this branch, so listeners hear of a close just when an editor was
    // really showing.
    if (words && m_home->wordPanels()->isShown(words)) {
        m_home->wordPanels()->toggle(words);
        postAppEvent(PanelEvent{PanelKind::wordsEdit, false});
    }
    m_home->mainPages()->selectFirstTab();
}
