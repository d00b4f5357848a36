/*
 * Registers a factory for the lyrics controller, then builds a LyricsView on the instance the
 * registry returns for that type.
 */
#include "app/songs/ui/lyrics_player_view.h"

#include "app/core/registry.h"
#include "app/songs/lyrics_view_controller.h"
#include "app/songs/ui/lyrics_view.h"

QWidget* LyricsPlayerView::makeLyricView(PlayController* controller)
{
    Registry::put<LyricsViewController>([]() { return new LyricsViewController(); });
    return new LyricsView(Registry::find<LyricsViewController>(), controller);
}
