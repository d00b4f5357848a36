/*
 * Holds the state behind a favourites view and hands it out through plain getters. The signals
 * carry no values, so a listener reads the matching getter again after each one. Operations that
 * wait for something are QCoro tasks; the others return at once with no result to await. Player
 * actions arrive as a bundle of functions in the constructor and the score display through
 * setShowScore, so this class depends on neither implementation.
 */
#pragma once

#include "app/core/async_mutex.h"
#include "app/core/base_controller.h"
#include "app/library/model/favorite_collection.h"
#include "app/library/model/favorite_event.h"
#include "app/library/model/favorite_image.h"
#include "app/library/model/hottest_favorite.h"
#include "app/library/model/recommended_favorite.h"
#include "app/library/model/song.h"
#include "app/songs/model/music_ptr.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

// What the panel needs of the player; the opener fills it from the play controller, so this
// room includes nothing of the player's logic.
struct FavoritesPlayer
{
    // A default-built FavoritesPlayer leaves these functions empty, and calling an empty
    // std::function throws std::bad_function_call, so test one before calling it.
    std::function<void(const QList<MusicPtr>&)> replacePlayList;
    std::function<void(const MusicPtr&)> playSong;
    std::function<void(QObject* context)> openPlayerView;
    std::function<void()> stopAndResetPlayer;
    std::function<QString(const Song&)> localSongFile;
};

// The favourites panel's state: the collections, the loaded favourites and the filtered list,
// the two feeds, playing and toggling the score shown on the score screen.
class FavoritesPanelController : public BaseController
{
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit FavoritesPanelController(FavoritesPlayer player = {}, QObject* parent = nullptr);

    // Both ids are reserved, so code that renames or deletes a user's own collection has to leave
    // them out. A default-built FavoriteCollection has id 0 and therefore counts as the unsorted
    // one.
    static constexpr qint64 kAllCollection = -1;
    static constexpr qint64 kUnsortedCollection = 0;
    // One minute in milliseconds, held as qint64 like m_lastDeleteConfirm, so the two can be
    // compared without narrowing.
    static constexpr qint64 kDeleteConfirmWindowMs = 60000;
    // With edits at 0, 300 and 600 ms, the filter is due once, at 1100 ms, because each edit
    // starts the wait again.
    static constexpr int kFilterDelayMs = 500;
    // Unscoped on purpose of use as a plain int: selectTab and m_selectedTab take the number
    // itself, and the initial 0 means that mine is selected first.
    enum Tab
    {
        mine = 0,
        recent = 1,
        hottestTab = 2
    };

    const QStringList& tabs() const { return m_tabs; }
    int selectedTab() const { return m_selectedTab; }
    void selectTab(int index);

    // The list getters return references into the controller, whose contents change with it. Copy
    // the list before a co_await or any call that may reload; Qt lists share their data, so the
    // copy is cheap.
    const QList<FavoriteCollection>& collections() const { return m_collections; }
    FavoriteCollection currentOrFirstCollection() const;
    // An empty optional means that no collection is chosen, which differs from the chosen
    // collection with id 0.
    const std::optional<FavoriteCollection>& currentCollection() const { return m_currentCollection; }
    QString currentCollectionName() const { return m_currentCollectionName; }
    // "name(N)" as the selector shows it.
    QString selectorText() const;
    QString filterText() const { return m_filterText; }
    const QList<FavoriteImage>& favorites() const { return m_favorites; }
    const QList<SongPtr>& shownSongs() const { return m_shownSongs; }
    int favoriteOrder() const { return m_favoriteOrder; }
    bool busy() const { return m_busy; }
    QString playButtonText() const { return m_playButtonText; }
    QString favoriteButtonText() const { return m_favoriteButtonText; }
    SongPtr selectedSong() const { return m_selectedSong; }
    SongPtr currentSong() const { return m_currentSong; }
    const QList<RecommendedFavorite>& recommended() const { return m_recommended; }
    const QList<HottestFavorite>& hottest() const { return m_hottest; }
    // Optional, because 0 is a valid index: an empty value is the only way to say that no entry is
    // selected.
    std::optional<int> selectedRecommended() const { return m_selectedRecommended; }
    std::optional<int> selectedHottest() const { return m_selectedHottest; }

    // Replaces the previous function. Whatever it captures is kept until the next call or the
    // controller's end.
    void setShowScore(std::function<void(const SongPtr&)> showScore) { m_showScore = std::move(showScore); }

    QCoro::Task<> reloadFavorites();
    void applyFavoriteFilter(const FavoriteCollection& collection, const QString& text);
    void refilter();
    std::optional<FavoriteImage> favoriteOfSong(const Song& song) const;
    // Coroutine parameters here are taken by value, so they live in the coroutine's frame. A
    // reference could dangle after the first suspension, when the caller's temporaries are gone.
    QCoro::Task<> loadFavoriteCollections(QString loginName);
    QCoro::Task<bool> saveCollection(FavoriteCollection collection);
    void addCollectionTap();
    void renameCollectionTap();
    void deleteCollectionTap();
    void changeFavoriteCollection(const SongPtr& song);
    void chooseCollection(int position);
    void setFavoriteOrder(int order);

    void updateFavoriteLabel(const SongPtr& song);
    QCoro::Task<> toggleFavoriteInPanel(SongPtr song);
    void deleteFavoriteTap(const SongPtr& song);
    // An edit of the filter field; only the last of a burst filters, kFilterDelayMs after it.
    void editFilter(const QString& text);
    // Null while no timer is set and again once the timer is destroyed, since the member is a
    // QPointer.
    QTimer* filterTimer() const { return m_filterTimer; }
    void playTap(QObject* context);
    void playFavorites(QObject* context, const SongPtr& start);
    QCoro::Task<> refreshTap();
    void tapSong(const SongPtr& song);

    QCoro::Task<> loadRecommended();
    QCoro::Task<> loadHottest();
    void refreshRecommended();
    QCoro::Task<> showFeedEntry(QString bookName, qint64 scoreId);
    void tapRecommended(int index);
    void tapHottest(int index);

Q_SIGNALS:
    void collectionsChanged();
    void shownSongsChanged();
    void favoriteOrderChanged();
    void busyChanged();
    void playButtonTextChanged();
    void favoriteButtonTextChanged();
    void selectedSongChanged();
    void selectedTabChanged();
    void feedsChanged();
    void filterRan();

protected:
    void onStart() override;
    void onClosing() override;

private:
    // Static, so it holds no this pointer across a suspension. self becomes null if the controller
    // is destroyed meanwhile and must be tested after each co_await; current is a copy, so a new
    // selection does not change which collection is meant.
    static QCoro::Task<bool> deleteCollectionConfirmed(QPointer<FavoritesPanelController> self,
                                                       FavoriteCollection current);
    void onFavoriteEvent(const FavoriteEvent& event);
    void setBusy(bool busy);
    void setPlayButtonText(const QString& text);
    void setFavoriteButtonText(const QString& text);
    // The button's label from the shown score's own state.
    void showFavoriteState();
    SongPtr displaySong(const FavoriteImage& favorite) const;

    FavoritesPlayer m_player;
    QStringList m_tabs;
    int m_selectedTab = 0;
    QList<FavoriteCollection> m_collections;
    std::optional<FavoriteCollection> m_currentCollection;
    QString m_currentCollectionName;
    QString m_filterText;
    QString m_pendingFilterText;
    QList<FavoriteImage> m_favorites;
    QList<SongPtr> m_shownSongs;
    int m_favoriteOrder = 2;
    bool m_busy = false;
    AsyncMutex m_reloadLock;
    QString m_playButtonText;
    QString m_favoriteButtonText;
    SongPtr m_selectedSong;
    SongPtr m_currentSong;
    qint64 m_lastDeleteConfirm = 0;
    QPointer<QTimer> m_filterTimer;
    QList<RecommendedFavorite> m_recommended;
    QList<HottestFavorite> m_hottest;
    std::optional<int> m_selectedRecommended;
    std::optional<int> m_selectedHottest;
    std::function<void(const SongPtr&)> m_showScore;
};
