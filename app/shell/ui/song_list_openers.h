#pragma once

#include "app/songs/model/song_list.h"

class HomeController;

// The song-list page's detail panel, the player menu's way to the page, and shared links.
namespace SongListOpeners {
void registerOpeners(HomeController* home);
// Shows the list in the detail panel (made once); a panel already shown stays. The list comes
// by value: showing the panel narrows the page, which rebuilds the tile that held it.
void openSongListDetail(HomeController* home, SongList list);
} // namespace SongListOpeners
