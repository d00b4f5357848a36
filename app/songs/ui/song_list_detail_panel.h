#pragma once

#include "app/songs/song_list_detail_controller.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class FittedLabel;
class QAbstractButton;
class QLabel;
class QPushButton;
class RecordListView;
template <typename Record> class RecordListModel;

// One song list: its cover and particulars, the owner's menu and cover button or anybody
// else's follow button, "播放全部", the select mode, the songs and, when the panel covers the
// window, its own player bar.
class SongListDetailPanel : public QWidget
{
    Q_OBJECT
public:
    SongListDetailPanel(SongListDetailController* controller, std::function<void()> back,
                        QWidget* parent = nullptr);
    SongListDetailController* controller() const { return m_controller; }
    // The songs' list: a row's text is the song's name; Qt::CheckStateRole is its tick in the
    // select mode and kCurrentSongRole whether the line under it is drawn.
    RecordListView* songList() const { return m_songList; }
    static constexpr int kCurrentSongRole = Qt::UserRole + 1;
    // A tap this close to a row's left edge ticks the row in the select mode.
    static constexpr int kTickWidth = 36;

private:
    void rebuild();
    void rebuildCover();
    void rebuildFollow();
    void songTapped(int row, const QPoint& posInRow);
    void openOwnerMenu();
    void openCoverMenu();
    QCoro::Task<> chooseSongListCover();

    QPointer<SongListDetailController> m_controller;
    QAbstractButton* m_menu = nullptr;
    QAbstractButton* m_follow = nullptr;
    QWidget* m_coverBox = nullptr;
    QWidget* m_cover = nullptr;
    QAbstractButton* m_coverButton = nullptr;
    FittedLabel* m_name = nullptr;
    QLabel* m_singer = nullptr;
    QLabel* m_privacy = nullptr;
    QLabel* m_uploader = nullptr;
    QLabel* m_description = nullptr;
    QAbstractButton* m_select = nullptr;
    QWidget* m_selectButtons = nullptr;
    RecordListView* m_songList = nullptr;
    RecordListModel<MusicPtr>* m_songs = nullptr;
    // The songs whose ticks were made known to the controller, in list order.
    QList<MusicPtr> m_tickedInOrder;
    QLabel* m_busy = nullptr;
    QWidget* m_playerBar = nullptr;
};
