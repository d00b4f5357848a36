#pragma once

#include "app/library/model/song.h"
#include "app/library/model/song_book.h"

#include <QCoro/QCoroTask>
#include <QList>

// The library operations the score screen uses, in one place.
namespace ScoreLibrary {
QList<SongBookPtr> books();
QCoro::Task<> reloadSongBooks();
QCoro::Task<> scanCustomBooks();
SongBookPtr findBookById(qint64 id);
SongBookPtr findSongBookByName(const QString& name);
QCoro::Task<> loadSongsIfStale(SongBookPtr book);
QCoro::Task<QString> loadScoreDescription(qint64 scoreId);
QCoro::Task<> saveCustomBookScores(SongBookPtr book);
void recordHistory(const SongPtr& score);
// The scores that share the score's search key, the score itself included.
QCoro::Task<QList<SongPtr>> sameNameScores(SongPtr score);
} // namespace ScoreLibrary
