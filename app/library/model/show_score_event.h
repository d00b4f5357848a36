#pragma once

#include "app/library/model/song.h"

// Asks the score screen to show a score (picked in a side panel, or after a catalogue reset).
struct ShowScoreEvent
{
    SongPtr song;
};
