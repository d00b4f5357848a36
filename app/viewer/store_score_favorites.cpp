#include "app/viewer/store_score_favorites.h"

#include "app/core/event_bus.h"
#include "app/library/favorite_store.h"
#include "app/library/favorites_panel_controller.h"
#include "app/library/model/favorite_event.h"

QCoro::Task<bool> StoreScoreFavorites::isFavoriteImage(SongPtr score)
{
    if (!score)
        co_return false;
    co_return co_await FavoriteStore::isFavoriteImage(*score);
}

QCoro::Task<bool> StoreScoreFavorites::toggleFavoriteImage(SongPtr score)
{
    if (!score)
        co_return false;
    // Awaited into a local: GCC 12 can resume a dead frame after a co_await in an if's condition.
    const bool favorite = co_await FavoriteStore::isFavoriteImage(*score);
    if (favorite) {
        co_await FavoriteStore::removeFavorite(*score);
        postAppEvent(FavoriteEvent{FavoriteChange::remove, score});
        co_return false;
    }
    // The score screen always files a new favourite under "待分类".
    co_await FavoriteStore::addFavorite(FavoritesPanelController::kUnsortedCollection, *score);
    postAppEvent(FavoriteEvent{FavoriteChange::add, score});
    co_return true;
}
