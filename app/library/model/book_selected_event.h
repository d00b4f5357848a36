#pragma once

#include "app/library/model/song_book.h"

// A book was chosen in the book chooser; the score screen switches to it.
struct BookSelectedEvent
{
    SongBookPtr book;
};
