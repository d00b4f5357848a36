#pragma once

#include "app/shell/home_controller.h"
#include "app/viewer/score_controller.h"

#include <QPointer>
#include <QWidget>

class BarButton;
class FittedTitleButton;

class QPushButton;
class QToolButton;

// The score page's toolbar row: side menu, book title, previous, number, next, lyrics and the
// song or accompaniment mode. Controls whose action no room offers yet stay hidden.
class HomeToolbar : public QWidget
{
    Q_OBJECT
public:
    HomeToolbar(HomeController* home, ScoreController* score, QWidget* parent = nullptr);

    QToolButton* menuButton() const { return m_menu; }
    QPushButton* numberButton() const { return m_number; }
    BarButton* previousButton() const { return m_previous; }
    BarButton* nextButton() const { return m_next; }
    QWidget* bookTitle() const;

Q_SIGNALS:
    void numberPadRequested();

private:
    void refresh();

    QPointer<HomeController> m_home;
    QPointer<ScoreController> m_score;
    QToolButton* m_menu = nullptr;
    FittedTitleButton* m_title = nullptr;
    BarButton* m_previous = nullptr;
    QPushButton* m_number = nullptr;
    BarButton* m_next = nullptr;
    BarButton* m_lyrics = nullptr;
    BarButton* m_mode = nullptr;
};
