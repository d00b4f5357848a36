#pragma once

#include "app/library/model/song.h"
#include "app/songs/model/music_ptr.h"
#include "app/songs/model/song_list.h"

#include <QCoro/QCoroTask>
#include <QUrl>

// A link another user shared: a score, a song of a score, or a song list.
struct SharedLink
{
    enum class Kind
    {
        none,
        image,
        music,
        songList
    };
    Kind kind = Kind::none;
    qint64 id = 0;
    qint64 imageId = 0;

    // The kind word is found in the path; ids must be decimal integers, else the link is none.
    static SharedLink parse(const QUrl& link);
};

// Where an opened link leads; the shell serves the real one, tests a recording fake.
class SharedLinkTargets
{
public:
    virtual ~SharedLinkTargets() = default;
    virtual void showScore(const SongPtr& score) = 0;
    // Plays the one song and opens the player view.
    virtual void playSharedSong(const MusicPtr& song) = 0;
    // Opens the songs page and the list's detail.
    virtual void openSongListDetail(const SongList& list) = 0;
};

// Opens the link through the targets; a score the catalogue does not know is toasted.
QCoro::Task<> openSharedLink(QUrl link, SharedLinkTargets& targets);
