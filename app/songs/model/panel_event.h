#pragma once

#include "app/songs/model/song_enums.h"

// Posted on the app event bus when the words view or the words edit panel is shown or hidden.
struct PanelEvent
{
    PanelKind kind = PanelKind::words;
    bool shown = false;
};
