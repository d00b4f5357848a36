/*
 * Fills a FavoritesPlayer with callbacks that look up the play controller at each call, so the
 * result can be built before that controller exists and holds no pointer to it.
 */
#include "app/shell/ui/favorites_player.h"

#include "app/core/registry.h"
#include "app/library/song_book_store.h"
#include "app/songs/play_controller.h"
#include "app/songs/ui/play_view.h"

FavoritesPlayer favoritesPlayer()
{
    FavoritesPlayer player;
    player.replacePlayList = [](const QList<MusicPtr>& items) {
        if (auto* play = Registry::find<PlayController>())
            play->playList()->replace(items);
    };
    player.playSong = [](const MusicPtr& music) {
        if (auto* play = Registry::find<PlayController>())
            play->playSong(music, PlaySource::favoriteImage);
    };
    player.openPlayerView = [](QObject* context) {
        openPlayerView(Registry::find<PlayController>(), qobject_cast<QWidget*>(context));
    };
    player.stopAndResetPlayer = []() {
        if (auto* play = Registry::find<PlayController>())
            play->stopAndResetPlayer();
    };
    // The file lookup asks the song book store directly and needs no play controller.
    player.localSongFile = [](const Song& score) { return SongBookStore::localSongFile(score); };
    return player;
}
