#pragma once

#include "app/shell/home_controller.h"
#include "app/viewer/score_controller.h"

#include <QPointer>
#include <QWidget>

class BarButton;

// The tab bar of the score page: search, catalogue, same name, history, favourites, songs and
// play, each an equal share of the width. A tab whose panel no room offers yet is hidden.
class HomeTabBar : public QWidget
{
    Q_OBJECT
public:
    HomeTabBar(HomeController* home, ScoreController* score, QWidget* parent = nullptr);
    BarButton* tab(const QString& label) const;
    int visibleTabCount() const;

private:
    void refresh();
    BarButton* addTab(int glyph, const QString& label);

    QPointer<HomeController> m_home;
    QPointer<ScoreController> m_score;
    QList<BarButton*> m_tabs;
    BarButton* m_search = nullptr;
    BarButton* m_catalogue = nullptr;
    BarButton* m_sameName = nullptr;
    BarButton* m_history = nullptr;
    BarButton* m_favorites = nullptr;
    BarButton* m_songs = nullptr;
    BarButton* m_play = nullptr;
};
