#pragma once

#include "app/library/model/song.h"
#include "app/library/model/song_book.h"
#include "app/library/song_book_store.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <functional>

// Short forms of the served SongBookStore's look-ups and loads, for the steps of this file, the
// tests and the benchmarks; the rooms ask the store itself.
QList<SongBookPtr>& bookList();

SongBookPtr findBookById(qint64 id);
SongBookPtr findSongBookByName(const QString& name);
bool isInBookList(const SongBookPtr& book);

// Followed books first; then, within one order group, the smaller orderIndex; else the
// smaller customOrder.
bool compareSongBooks(const SongBook& left, const SongBook& right);
void sortSongBooks();

// Rebuilds the list from table Book of "books.db" and the followed books of "personal.db".
// A newer reload makes an older one that is still waiting stop adding books.
QCoro::Task<> reloadSongBooks();
QCoro::Task<> applyFollowedBooks();

// The process-wide counter of new custom book ids (kept by the app service).
struct CustomBookIdCounter
{
    std::function<qint64()> get;
    std::function<void(qint64)> set;
};

// The entry of "books.db" with that catalogue id, its book name taken from the loaded book
// list; null when no row has the id.
QCoro::Task<SongPtr> findSongById(qint64 catalogueId);
// Entries that have a recording, by book and number, with book names where the book is loaded.
QCoro::Task<QList<SongPtr>> listRecordedScores();

// Finds new book folders in the data root and drops custom books whose folder is gone. The
// book list must be complete (a finished reload), since known books are told apart by name.
QCoro::Task<> scanCustomBooks(CustomBookIdCounter lastCustomBookId);

// Reads the book's folder into its entries; a custom book found there joins the list, and the
// writes to "books.db" start without waiting.
void loadSongsFromDirectory(const SongBookPtr& book);

// Loads the book's entries when they were never loaded or the book changed since; otherwise
// does nothing. A second call during a load returns at once and sees the list fill.
QCoro::Task<> loadSongsIfStale(SongBookPtr book);
// The catalogue changed the book now: its next load reads it again, even within the second of
// the last load.
void markBookChanged(const SongBookPtr& book);
QCoro::Task<> loadBookSongs(SongBookPtr book);
// Appends the entries of table Image; answers whether the table gave any row.
QCoro::Task<bool> loadBookScores(SongBookPtr book);
// Forgets local paths whose files are gone and writes that back (without waiting).
void checkBookFiles(const SongBookPtr& book);

// Main entries before appendix entries, then by number, then by variant letters.
bool compareSongs(const Song& left, const Song& right);
SongPtr findSongInBook(const SongBookPtr& book, qint64 no, bool isAddendum, const QString& multiTag);
