#pragma once

#include "app/songs/song_list_detail_controller.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class FittedLabel;
class QAbstractButton;
class QLabel;
class QPushButton;
class QVBoxLayout;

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

private:
    void rebuild();
    void rebuildCover();
    void rebuildFollow();
    QWidget* makeRow(const MusicPtr& song, QWidget* parent);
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
    QVBoxLayout* m_rows = nullptr;
    QLabel* m_busy = nullptr;
    QWidget* m_playerBar = nullptr;
};
