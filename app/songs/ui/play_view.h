#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>

class PlayController;
class QAbstractButton;
class QLabel;
class QPushButton;
class QSlider;
class QStackedWidget;

// The score view of the player page, bound to the player's score; served by the score room.
class PlayerScoreView
{
public:
    virtual ~PlayerScoreView() = default;
    virtual QWidget* makeScoreView(PlayController* controller) = 0;
};

// The lyric view of the player page, served by the lyrics room; until then its tab stays empty.
class PlayerLyricView
{
public:
    virtual ~PlayerLyricView() = default;
    virtual QWidget* makeLyricView(PlayController* controller) = 0;
};

// The full player: a header (close, title or tabs, menu), the score of the playing item and
// its lyrics, and the controls. Wider than 700 the score takes the free width beside a
// 320-wide column of lyrics above the controls; narrower, the tabs choose one of the two.
class PlayView : public QWidget
{
    Q_OBJECT
public:
    explicit PlayView(PlayController* controller, QWidget* parent = nullptr);
    ~PlayView() override;

    static constexpr int kWideLayoutWidth = 700;
    bool isWideLayout() const { return m_wide; }
    // The content views are made once, by the rooms that serve them, and kept for the next
    // opening; a view served anew replaces the kept one.
    QWidget* scoreView() const;
    QWidget* lyricView() const;
    QSlider* slider() const { return m_slider; }
    QWidget* seekRow() const { return m_seekRow; }
    QPushButton* markButton() const { return m_mark; }
    QAbstractButton* playPauseButton() const { return m_playPause; }
    QAbstractButton* likeButton() const { return m_like; }
    QAbstractButton* addToSongListButton() const { return m_addToSongList; }
    QAbstractButton* menuButton() const { return m_menu; }
    QLabel* titleLabel() const { return m_title; }

Q_SIGNALS:
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyLayout(bool wide);
    void refresh();
    QWidget* buildControls();
    QWidget* buildHeader();
    void openMenu();
    QCoro::Task<> pressLike();
    QCoro::Task<> pressAddToSongList();

    QPointer<PlayController> m_controller;
    bool m_wide = false;
    bool m_laidOut = false;
    QWidget* m_header = nullptr;
    QLabel* m_headerTitle = nullptr;
    QWidget* m_tabs = nullptr;
    QPushButton* m_scoreTab = nullptr;
    QPushButton* m_lyricTab = nullptr;
    QAbstractButton* m_menu = nullptr;
    QStackedWidget* m_tabContent = nullptr;
    QWidget* m_controls = nullptr;
    QWidget* m_sideBox = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_book = nullptr;
    QLabel* m_singer = nullptr;
    QAbstractButton* m_like = nullptr;
    QAbstractButton* m_addToSongList = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_position = nullptr;
    QPushButton* m_mark = nullptr;
    QLabel* m_duration = nullptr;
    QWidget* m_seekRow = nullptr;
    QAbstractButton* m_mode = nullptr;
    QAbstractButton* m_playPause = nullptr;
};

// Opens the player as a modal sheet over the app's view, as wide and as high as that view,
// following its size. The sheet closes with its close button, Escape or the back request.
QWidget* openPlayerView(PlayController* controller, QWidget* context = nullptr);
