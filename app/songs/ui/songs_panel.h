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
class RecordListView;
template <typename Record> class RecordListModel;

// The side panel "歌曲": the songs of the shown score, the recent, recommended and hottest songs
// of the catalogue, and the user's recordings.
class SongsPanel : public QWidget
{
    Q_OBJECT
public:
    SongsPanel(SongsPanelController* controller, std::function<void()> onClose,
               std::function<void()> openSongLists, QWidget* parent = nullptr);
    SongsPanelController* controller() const { return m_controller; }
    // The songs of a tab: a row's text is its title, its singer and, but on "我的录音", its like
    // label, joined by "|"; kSelectedRole tells the row tapped last.
    RecordListView* songList(int tab) const { return m_lists[tab]; }
    static constexpr int kSelectedRole = Qt::UserRole + 1;

    // A tap on a row: the tab's songs whose scores the catalogue holds become the play list, the
    // tapped one plays (also when its score is missing) and the player opens.
    static QCoro::Task<> playFromTab(QWidget* context, MusicPtr item, QList<MusicPtr> tabList);

private:
    void rebuild();
    void rowTapped(int tab, int row, const QPoint& posInRow);
    void rowMenuRequested(int tab, int row, const QPoint& globalPos);

    QPointer<SongsPanelController> m_controller;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    RecordListView* m_lists[5] = {};
    RecordListModel<MusicPtr>* m_songs[5] = {};
    QPushButton* m_songLists = nullptr;
    QWidget* m_filterBar = nullptr;
    QCheckBox* m_onlyFollowed = nullptr;
    QLabel* m_busy = nullptr;
};
