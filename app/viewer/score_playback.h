#pragma once

#include "app/library/model/song.h"
#include "app/library/model/song_book.h"

#include <QCoro/QCoroTask>

// The player's controls as the score screen uses them; served by the songs room. Without it the
// play button and the mode button stay hidden. The player follows the shown score as one of its
// observers.
class ScorePlayback
{
public:
    virtual ~ScorePlayback() = default;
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
