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
    QObject* words = m_home->wordPanelSlot(HomeController::WordPanel::wordsEdit);
    if (words && m_home->isPanelShown(words)) {
        m_home->toggleWordPanel(words);
        postAppEvent(PanelEvent{PanelKind::wordsEdit, false});
    }
    m_home->selectFirstMainTab();
}
