#pragma once

#include "app/library/model/song.h"

#include <QCoro/QCoroTask>

// Favourite images, as the score screen's star and the favourites panel follow them.
class ScoreFavorites
{
public:
    virtual ~ScoreFavorites() = default;
    virtual bool isFavoriteImage(const Song& score) const = 0;
    // Answers whether the score is a favourite afterwards.
    virtual QCoro::Task<bool> toggleFavoriteImage(SongPtr score) = 0;
    virtual void forwardToFavoritesPanel(const SongPtr& score) = 0;
};
