#pragma once

#include "app/service/account_panel_opener.h"
#include "app/viewer/score_panels.h"

#include <QPointer>

class HomeController;

// Registers the panels and pages that the frame and the score screen bring: the home tabs page,
// the side menu, the same-name, description and history panels. Later rooms register theirs the
// same way.
namespace PanelOpeners {
void registerFrameOpeners(HomeController* home);
} // namespace PanelOpeners

// The main page as the score screen reaches it: its side panels, its description and its back
// handlers. Once the page is gone each call does nothing.
class HomeScorePanels : public ScorePanels
{
public:
    explicit HomeScorePanels(HomeController* home);
    bool isPanelActive(ScorePanel panel) const override;
    bool isWordsEditPanelShown() const override;
    void postEventAndCloseNarrowPanel(const SongPtr& score) override;
    void showScoreDescription(const SongPtr& score) override;
    int addBackHandler(std::function<bool()> handler) override;
    void removeBackHandler(int id) override;

private:
    QPointer<HomeController> m_home;
};

// The account panel of the main page, for the login guard of any room.
class HomeAccountPanelOpener : public AccountPanelOpener
{
public:
    explicit HomeAccountPanelOpener(HomeController* home);
    void openAccountPanel() override;

private:
    QPointer<HomeController> m_home;
};
