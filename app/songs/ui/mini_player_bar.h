#pragma once

#include <QPointer>
#include <QWidget>

class PlayController;
class QAbstractButton;
class QLabel;
class QProgressBar;

// The player bar under the score: the mode button, the title with a thin progress line and
// the times, and the play-list button. It shows while a song downloads or plays and hides on
// a stop (a pause publishes a stop too) or a failed download.
class MiniPlayerBar : public QWidget
{
    Q_OBJECT
public:
    explicit MiniPlayerBar(PlayController* controller, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QLabel* timesLabel() const { return m_times; }
    QProgressBar* progressBar() const { return m_progress; }
    QAbstractButton* modeButton() const { return m_mode; }
    QAbstractButton* playListButton() const { return m_playList; }
    // The download glyph beside the title while the item's audio downloads.
    QLabel* downloadMark() const { return m_downloadMark; }

Q_SIGNALS:
    // The centre was tapped: the score screen opens the player view.
    void openPlayerRequested();

protected:
    // The press on the centre is taken here, so its release comes back here and not to the
    // score area beneath, which takes presses for its swipes.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();

    QPointer<PlayController> m_controller;
    QAbstractButton* m_mode = nullptr;
    QAbstractButton* m_playList = nullptr;
    QWidget* m_centre = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_downloadMark = nullptr;
    bool m_downloading = false;
    QProgressBar* m_progress = nullptr;
    QLabel* m_position = nullptr;
    QLabel* m_singer = nullptr;
    QLabel* m_times = nullptr;
    QLabel* m_duration = nullptr;
};
