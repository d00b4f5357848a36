#pragma once

#include "app/library/model/song.h"
#include "app/library/model/song_book.h"

// A score of a book, as the book's list holds it.
inline SongPtr makeScore(const SongBookPtr& book, qint64 id, qint64 no, const QString& letters = QString(),
                         bool appendix = false, const QString& title = QString())
{
    auto song = SongPtr::create();
    song->id = id;
    song->bookId = book ? book->id : 0;
    song->no = no;
    song->multiTag = letters;
    song->isAddendum = appendix;
    song->name = title.isEmpty() ? QStringLiteral("诗歌%1%2").arg(no).arg(letters) : title;
    song->bookName = book ? book->name : QString();
    if (book)
        book->songs.append(song);
    return song;
}
