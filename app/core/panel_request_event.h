#pragma once

#include "app/core/enums.h"

// Asks the main page to open or close a side panel: the catalogue index's "更换歌本" opens the
// book chooser, the chooser closes itself after a pick.
struct PanelRequestEvent
{
    PanelRequestKind kind = PanelRequestKind::book;
    PanelRequestAction action = PanelRequestAction::open;
};
