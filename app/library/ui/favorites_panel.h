#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "app/library/model/song.h"

#include "app/library/favorites_panel_controller.h"
#include "app/viewer/ui/score_row.h"
#include "app/widgets/record_list_model.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class RecordListView;
struct FeedRow;

using FavoriteRowModel = RecordListModel<SongPtr>;

// The side panel "歌谱收藏": the tabs "我的收藏" (collections, filter, order, play and toggle),
// "动态" and "热门". It reads the controller and calls it; the controller keeps the state.
class FavoritesPanel : public QWidget
{
    Q_OBJECT
public:
    FavoritesPanel(FavoritesPanelController* controller, std::function<void()> onClose,
                   std::function<void(const SongPtr&)> showScore, QWidget* parent = nullptr);

    static constexpr int kRowHeight = 54;

    FavoritesPanelController* controller() const { return m_controller; }
    RecordListView* favoriteRows() const { return m_rows; }
    // Where a favourite's delete button lies in its row.
    static QRect deleteRect(int rowWidth);
    QToolButton* collectionSelector() const { return m_selector; }
    QPushButton* playButton() const { return m_play; }
    QPushButton* favoriteButton() const { return m_favorite; }
    QLineEdit* filterField() const { return m_filter; }
    // What a favourite's row tells it can play, as the search rows tell it, from the files on
    // disk; looked up once, when its row is painted, and again after an audio download of it.
    ScoreAvailability availability(const SongPtr& song) const;
    // How many favourites had their files looked up since the list was last handed over.
    int checkedFavorites() const { return m_available.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildMineTab();
    QWidget* buildFeedTab(bool recommended);
    void showFavorites();
    void tapFavorite(int row, const QPoint& posInRow);
    void showFeeds();
    void refreshTexts();
    void showRowMenu(const SongPtr& song, const QPoint& globalPos);
    static ScoreAvailability recordAvailability(const Song& song);
    // An audio file of a favourite may have arrived or gone: its rows are painted again and look anew.
    void audioSettled(qint64 musicId);

    QPointer<FavoritesPanelController> m_controller;
    QStackedWidget* m_pages = nullptr;
    QList<QPushButton*> m_tabButtons;
    QToolButton* m_selector = nullptr;
    QLineEdit* m_filter = nullptr;
    FavoriteRowModel* m_model = nullptr;
    RecordListView* m_rows = nullptr;
    RecordListModel<FeedRow>* m_recommendedModel = nullptr;
    RecordListModel<FeedRow>* m_hottestModel = nullptr;
    QButtonGroup* m_order = nullptr;
    QPushButton* m_play = nullptr;
    QPushButton* m_favorite = nullptr;
    mutable ScoreAvailabilityCache m_available;
};
