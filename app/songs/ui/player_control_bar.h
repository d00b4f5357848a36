#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class PlayController;
class QAbstractButton;
class QLabel;
class QProgressBar;

// The control bar of the song-list pages: a progress line, the title and singer, the mode,
// previous, play/pause, next and play-list buttons, and the times. Play starts the page's own
// list (its callback) unless that list is the one already playing or paused.
class PlayerControlBar : public QWidget
{
    Q_OBJECT
public:
    PlayerControlBar(PlayController* controller, std::function<void()> playPageList,
                     QWidget* parent = nullptr);

    QAbstractButton* playPauseButton() const { return m_playPause; }
    QWidget* timeArea() const { return m_timeArea; }
    QLabel* timeLabel() const { return m_times; }
    void pressPlay();

Q_SIGNALS:
    void openPlayerRequested();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    QPointer<PlayController> m_controller;
    std::function<void()> m_playPageList;
    QProgressBar* m_progress = nullptr;
    QWidget* m_titleArea = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_singer = nullptr;
    QAbstractButton* m_mode = nullptr;
    QAbstractButton* m_playPause = nullptr;
    QWidget* m_timeArea = nullptr;
    QLabel* m_times = nullptr;
};
