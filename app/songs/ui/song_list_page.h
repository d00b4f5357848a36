#pragma once

#include "app/songs/song_list_controller.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLineEdit;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

// The song-list page: "歌单", "分享的歌单", "我的歌单" (with "关注的歌单") and "搜索歌单", each a
// grid of tiles, with the player bar under them.
class SongListPage : public QWidget
{
    Q_OBJECT
public:
    SongListPage(SongListController* controller, std::function<void()> back, QWidget* parent = nullptr);

    // floor(width / 120), and never less than one column.
    static int columnsFor(int width);
    static constexpr int kTileWidth = 120;
    SongListController* controller() const { return m_controller; }
    // A tap on a tile opens the list's detail; without it a tile only plays.
    void setDetailOpener(std::function<void(const SongList&)> open) { m_openDetail = std::move(open); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    QWidget* makeGrid(int tab, QWidget* parent);
    QWidget* makeTile(int tab, int index, QWidget* parent);

    QPointer<SongListController> m_controller;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    QVBoxLayout* m_tabLayouts[4] = {};
    QLineEdit* m_search = nullptr;
    QWidget* m_busy = nullptr;
    QWidget* m_add = nullptr;
    int m_columns = 0;
    std::function<void(const SongList&)> m_openDetail;
};
