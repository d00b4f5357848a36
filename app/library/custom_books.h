#pragma once

#include "app/library/model/song_book.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

// Folders of the data root as books: one folder per book, named like the book, with "歌谱"
// (score images), "歌曲" (songs), "伴奏" (accompaniments) and "录音" (recordings), and for a
// book the user made, "category.txt" or "目录.txt". Partial downloads ("*.part") are never read.

// The process-wide counter of new custom book ids (kept by the app service).
struct CustomBookIdCounter
{
    std::function<qint64()> get;
    std::function<void(qint64)> set;
};

// Finds new book folders in the data root and drops custom books whose folder is gone. The
// book list must be complete (a finished reload), since known books are told apart by name.
QCoro::Task<> scanCustomBooks(CustomBookIdCounter lastCustomBookId);

// Matches the book folder's files to the book's entries or adds entries for them; starts the
// writes to "books.db" without waiting.
void loadSongsFromDirectory(const SongBookPtr& book);
enum class AudioKind
{
    song = 0,
    accompaniment = 1,
    recording = 2
};
void scanAudioFolder(const SongBookPtr& book, const QString& subFolder, AudioKind kind);
// Newest change time (ms since the epoch) of the book folder and its "歌谱", "歌曲" and "伴奏";
// 0 when "歌谱" is missing.
qint64 folderLastModified(const SongBook& book);
QString bookFolderPath(const SongBook& book);

// Reads the category file of a custom book into its entries and its categorys text.
QCoro::Task<> loadCategory(SongBookPtr book);
// Applies a category text to the book; false (with the reason) when a number could not be read,
// in which case categorys keeps its old value and the categories set before stay.
bool applyCategoryText(SongBook& book, const QString& text, QString* error);

// Writes the changed entries and the folder time of the book in one transaction.
QCoro::Task<> saveCustomBookScores(SongBookPtr book);
QCoro::Task<> insertCustomBookRow(SongBookPtr book);
