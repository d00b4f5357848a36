#pragma once

#include "app/songs/ui/play_view.h"

// Makes the player page's lyrics view on the app's one lyrics controller.
class LyricsPlayerView : public PlayerLyricView
{
public:
    QWidget* makeLyricView(PlayController* controller) override;
};
