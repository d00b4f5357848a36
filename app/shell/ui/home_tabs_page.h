#pragma once

#include "app/shell/home_controller.h"
#include "app/viewer/score_controller.h"

#include <QPointer>
#include <QWidget>

class HomeTabBar;
class HomeToolbar;
class ScoreArea;

// The first main page: the score of the current book with the toolbar and the tab bar. Wide
// (above 650) it has one 46-high bar with the tabs in a 280-wide box at its end; narrow, the
// toolbar on top and the tab bar below the score. In full-screen view both float over the
// score and hide while the controls are hidden.
class HomeTabsPage : public QWidget
{
    Q_OBJECT
public:
    explicit HomeTabsPage(HomeController* home, QWidget* parent = nullptr);
    ~HomeTabsPage() override;

    ScoreController* scoreController() const { return m_score; }
    HomeToolbar* toolbar() const { return m_toolbar; }
    HomeTabBar* tabBar() const { return m_tabBar; }
    ScoreArea* scoreArea() const { return m_area; }
    QWidget* topBar() const { return m_topBar; }
    QWidget* bottomBar() const { return m_bottomBar; }
    void openNumberPad();

    static constexpr int kBarHeight = 46;
    static constexpr int kTabBoxWidth = 280;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    QPointer<HomeController> m_home;
    QPointer<ScoreController> m_score;
    QWidget* m_topBar = nullptr;
    QWidget* m_bottomBar = nullptr;
    HomeToolbar* m_toolbar = nullptr;
    HomeTabBar* m_tabBar = nullptr;
    ScoreArea* m_area = nullptr;
};
