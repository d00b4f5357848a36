#pragma once

#include "app/viewer/score_panels.h"

#include <QPointer>

class HomeController;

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
