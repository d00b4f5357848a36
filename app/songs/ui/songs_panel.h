#pragma once

#include "app/songs/songs_panel_controller.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

// The side panel "歌曲": the songs of the shown score, the recent, recommended and hottest songs
// of the catalogue, and the user's recordings.
class SongsPanel : public QWidget
{
    Q_OBJECT
public:
    SongsPanel(SongsPanelController* controller, std::function<void()> onClose,
               std::function<void()> openSongLists, QWidget* parent = nullptr);
    SongsPanelController* controller() const { return m_controller; }

    // A tap on a row: the tab's songs whose scores the catalogue holds become the play list, the
    // tapped one plays (also when its score is missing) and the player opens.
    static QCoro::Task<> playFromTab(QWidget* context, MusicPtr item, QList<MusicPtr> tabList);

private:
    void rebuild();
    QWidget* makeRow(int tab, const MusicPtr& item, QWidget* parent);

    QPointer<SongsPanelController> m_controller;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    QVBoxLayout* m_rows[5] = {};
    QPushButton* m_songLists = nullptr;
    QWidget* m_filterBar = nullptr;
    QCheckBox* m_onlyFollowed = nullptr;
    QLabel* m_busy = nullptr;
};
