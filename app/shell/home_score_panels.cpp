/*
 * Passes the score screen's calls to the main page's parts through a pointer that turns null when
 * the page is deleted. From then on questions answer false and commands are dropped.
 */
#include "app/shell/home_score_panels.h"

#include "app/shell/home_controller.h"

HomeScorePanels::HomeScorePanels(HomeController* home) : m_home(home) {}

bool HomeScorePanels::isPanelActive(ScorePanel panel) const
{
    using Panel = HomeController::SidePanel;
    if (!m_home)
        return false;
    switch (panel) {
    case ScorePanel::sameName:
        // isActive answers false for null, so the looked-up panel is passed on untested.
        return m_home->sidePanels()->isActive(m_home->sidePanels()->panelOf(Panel::sameName));
    case ScorePanel::description:
        return m_home->sidePanels()->isActive(m_home->sidePanels()->panelOf(Panel::description));
    case ScorePanel::songs:
        return m_home->sidePanels()->isActive(m_home->sidePanels()->panelOf(Panel::songs));
    case ScorePanel::favorites:
        return m_home->sidePanels()->isActive(m_home->sidePanels()->panelOf(Panel::favorites));
    }
    return false;
}

bool HomeScorePanels::isWordsEditPanelShown() const
{
    return m_home && m_home->scoreOpeners()->isWordsEditPanelShown();
}

void HomeScorePanels::postEventAndCloseNarrowPanel(const SongPtr& score)
{
    if (m_home)
        m_home->scoreOpeners()->postEventAndCloseNarrowPanel(score);
}

void HomeScorePanels::showScoreDescription(const SongPtr& score)
{
    // A QCoro task starts at once and runs on after its returned handle is dropped, so the text
    // may still be loading when this returns.
    if (m_home)
        m_home->scoreOpeners()->showScoreDescription(score);
}

int HomeScorePanels::addBackHandler(std::function<bool()> handler)
{
    // Real ids start at 1, so 0 stands for no handler and matches nothing when removed.
    return m_home ? m_home->addBackHandler(std::move(handler)) : 0;
}

void HomeScorePanels::removeBackHandler(int id)
{
    if (m_home)
        m_home->removeBackHandler(id);
}
