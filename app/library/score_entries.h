#pragma once

#include "app/library/model/song.h"
#include "app/library/model/song_book.h"

#include <QCoro/QCoroTask>
#include <QList>

// The small operations on the score entries of "books.db" (table Image) and its books. A
// failed query gives the empty answer; nothing here throws.

// Writes the title, key and the four local paths of the entry's row, found by its identity.
// Without such a row nothing is written.
QCoro::Task<> saveScoreFilePaths(SongPtr song);
QCoro::Task<> clearRecordingPath(SongPtr song);

// The largest book id; 0 for an empty table or a failed query.
QCoro::Task<qint64> maxBookId();

struct CatalogueTimestamps
{
    qint64 book = 0;
    qint64 image = 0;
};
// The largest ts of Book and of Image; an empty table reads as 0.
QCoro::Task<CatalogueTimestamps> maxCatalogueTimestamps();

// Removes the book's entries and its row.
QCoro::Task<> deleteBook(qint64 bookId);
