#pragma once

#include "app/viewer/score_favorites.h"

// The score screen's favourites, kept in the library's favourites store; the favourites panel
// follows the shown score when it exists.
class StoreScoreFavorites : public ScoreFavorites
{
public:
    QCoro::Task<bool> isFavoriteImage(SongPtr score) override;
    QCoro::Task<bool> toggleFavoriteImage(SongPtr score) override;
    void forwardToFavoritesPanel(const SongPtr& score) override;
};
