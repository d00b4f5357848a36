#pragma once

#include "app/library/model/song.h"
#include "app/library/model/song_book.h"

#include <QCoro/QCoroTask>

// The player as the score screen uses it; served by the songs room. Without it the play
// button and the mode button stay hidden and a shown score never starts audio.
class ScorePlayback
{
public:
    virtual ~ScorePlayback() = default;
    // True when the player plays, for the score screen, an item of another score than this id.
    virtual bool mainPlayerPlaysOtherScore(qint64 scoreId) const = 0;
    virtual void stopAndResetPlayer() = 0;
    // Plays the score's audio with its book, which the caller has just looked up, as play list.
    virtual void playScoreAudio(const SongPtr& score, const SongBookPtr& book) = 0;
    virtual void togglePlayCurrentScore() = 0;
    virtual void playPrevious() = 0;
    virtual void playNext() = 0;
};

// The recorder of the score screen. Without it the recording entry stays hidden.
class ScoreRecording
{
public:
    virtual ~ScoreRecording() = default;
    virtual void startRecording() = 0;
    // Stores a running recording with the score shown while it ran.
    virtual QCoro::Task<> stopRecording() = 0;
};
