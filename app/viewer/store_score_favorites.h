#pragma once

#include "app/viewer/score_favorites.h"

// The score screen's favourites, kept in the library's favourites store.
class StoreScoreFavorites : public ScoreFavorites
{
public:
    QCoro::Task<bool> isFavoriteImage(SongPtr score) override;
    QCoro::Task<bool> toggleFavoriteImage(SongPtr score) override;
};
