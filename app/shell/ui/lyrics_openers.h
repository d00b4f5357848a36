#pragma once

class HomeController;

// The lyric and words panels of the right-hand area, the LRC task page and their menu actions.
namespace LyricsOpeners {
void registerOpeners(HomeController* home);
}
