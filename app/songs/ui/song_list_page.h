#pragma once

#include "app/songs/song_list_controller.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabBar;
class RecordListView;
class SongListTileCovers;
template <typename Record> class RecordListModel;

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
    // The tiles' size in a grid laid out in that width: the columns share it with 5 between
    // them and at the edges, and a tile is 0.8 times as wide as it is high.
    static QSize tileSizeFor(int columns, int layoutWidth);
    // The grid under the followed lists' heading on "我的歌单".
    static constexpr int kFollowedGrid = 4;
    // The grid of a tab (or kFollowedGrid); a row's text is the list's name.
    RecordListView* grid(int grid) const { return m_grids[grid]; }
    SongListController* controller() const { return m_controller; }
    // A tap on a tile opens the list's detail; without it a tile only plays.
    void setDetailOpener(std::function<void(const SongList&)> open) { m_openDetail = std::move(open); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    RecordListView* makeGrid(int grid, QWidget* parent);
    // The player bar's play with nothing of the page playing: the first list of the tab on show.
    void playFirstListOfShownTab();
    void tileTapped(int grid, int row, const QPoint& posInTile);
    void tileMenuRequested(int grid, int row, const QPoint& globalPos);
    void fitMineHeights();

    QPointer<SongListController> m_controller;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    RecordListView* m_grids[5] = {};
    RecordListModel<SongList>* m_lists[5] = {};
    QLabel* m_followedHeading = nullptr;
    SongListTileCovers* m_covers = nullptr;
    QLineEdit* m_search = nullptr;
    QWidget* m_busy = nullptr;
    QWidget* m_add = nullptr;
    std::function<void(const SongList&)> m_openDetail;
};
