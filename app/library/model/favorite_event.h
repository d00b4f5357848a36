#pragma once

#include "app/library/model/library_enums.h"
#include "app/library/model/song.h"

// A favourite was added or removed (with its score), or a synchronisation changed the table.
struct FavoriteEvent
{
    FavoriteChange type = FavoriteChange::refresh;
    SongPtr song;
};
