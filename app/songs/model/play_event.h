#pragma once

#include "app/songs/model/music_ptr.h"
#include "app/songs/model/song_enums.h"

// The kinds of a play event are the shared "MediaStatus" values.
using PlayEventKind = PlayEventState;

// Posted on the app event bus at every change of the play state: an audio download started
// or failed, playing started or stopped.
struct PlayEvent
{
    PlayEventKind kind = PlayEventKind::stopped;
    PlaySource source = PlaySource::main;
    // The current item; may be null.
    MusicPtr music;
};
