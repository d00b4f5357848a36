#pragma once

#include "app/library/model/song.h"
#include "app/library/model/song_book.h"

#include <QString>
#include <functional>

// Where the score screen sends the shown score. Each is served by the room that brings it; an
// entry whose interface nobody serves is left out of the toolbar and the context menu.

class ScoreProjection
{
public:
    virtual ~ScoreProjection() = default;
    virtual void startProjection() = 0;
    virtual void closeProjectionWindows() = 0;
    // The projection layout's image view reports its scroll position and each shown file; the
    // revision tells a file written anew at the same path (a fresh download) from the one shown.
    virtual void sendScroll(double offset, double total)
    {
        Q_UNUSED(offset);
        Q_UNUSED(total);
    }
    virtual void sendDisplay(const QString& path, int revision)
    {
        Q_UNUSED(path);
        Q_UNUSED(revision);
    }
};

class ScorePrinting
{
public:
    virtual ~ScorePrinting() = default;
    virtual void printScore(const SongPtr& score) = 0;
};

class ScoreUploads
{
public:
    virtual ~ScoreUploads() = default;
    // kind 0 is the song, 1 the accompaniment; progress gets the percentage sent.
    virtual void pickSongFileAndUpload(const SongPtr& score, int kind, std::function<void(int)> progress) = 0;
};

class ScoreAudioExports
{
public:
    virtual ~ScoreAudioExports() = default;
    virtual void exportScoreAudio(const SongPtr& score, bool song) = 0;
    virtual void exportBookAudio(const SongBookPtr& book, bool song) = 0;
};

class ScoreFolderOpener
{
public:
    virtual ~ScoreFolderOpener() = default;
    virtual void openScoreFolder(const SongPtr& score) = 0;
};
