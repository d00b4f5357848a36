#pragma once

#include "app/library/model/song.h"
#include "app/library/model/song_book.h"

#include <QString>

// A part that follows the score on show (a panel, the player, the history). displayScore
// announces each shown score once, with its book and its description text, to every observer.
class ShownScoreObserver
{
public:
    virtual void scoreShown(const SongPtr& score, const SongBookPtr& book, const QString& description) = 0;

protected:
    ~ShownScoreObserver() = default;
};
