#pragma once

#include "app/library/model/song.h"

#include <QCoro/QCoroTask>
#include <QList>

// Where a score stands: the entry of a book that a score names, and the position stored for
// the next start.
namespace ScorePosition {
bool sameIdentity(const Song& a, qint64 no, const QString& letters, bool appendix);
// The entry with the number, variant letters and appendix flag; null when the list has none.
SongPtr findByIdentity(const QList<SongPtr>& songs, qint64 no, const QString& letters, bool appendix);
// The list's own object for the score: the score itself when listed, else the entry of the same
// identity; null when the list has neither.
SongPtr entryOf(const QList<SongPtr>& songs, const SongPtr& score);
void storeLastPosition(const Song& score);
// The stored position's score, or its book's first score; null without the book.
QCoro::Task<SongPtr> loadLastViewedScore();
} // namespace ScorePosition
