#pragma once

#include "app/library/model/song.h"

// Opens the LRC editor of the main page's right-hand area on a song; served by the shell.
class LyricsEditorOpener
{
public:
    virtual ~LyricsEditorOpener() = default;
    // Shows the editor when it is hidden, then loads the song's lyric info.
    virtual void showLyricsFor(qint64 musicId, const SongPtr& score) = 0;
    virtual void closeSidePanel() = 0;
    // Whether the lyric panel is the right-hand panel on show, and hiding it.
    virtual bool isLyricPanelShown() const { return false; }
    virtual void hideLyricPanel() {}
};
