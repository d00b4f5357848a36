#pragma once

// Opens the song-list page on one of its tabs; the shell serves it, and the player's menu
// offers "我的歌单" only while it is served.
class SongListPageOpener
{
public:
    virtual ~SongListPageOpener() = default;
    virtual void openSongListPage(int tab) = 0;
};
