#pragma once

#include "app/library/model/song.h"

#include <QCoro/QCoroTask>

// Favourite images, as the score screen's star follows them.
class ScoreFavorites
{
public:
    virtual ~ScoreFavorites() = default;
    // The store answers from the database, so the answer is awaited.
    virtual QCoro::Task<bool> isFavoriteImage(SongPtr score) = 0;
    // Answers whether the score is a favourite afterwards.
    virtual QCoro::Task<bool> toggleFavoriteImage(SongPtr score) = 0;
};
