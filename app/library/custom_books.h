#pragma once

#include "app/library/custom_book_names.h"
#include "app/library/model/song_book.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

// Folders of the data root as books: one folder per book, named like the book, with "歌谱"
// (score images), "歌曲" (songs), "伴奏" (accompaniments) and "录音" (recordings), and for a
// book the user made, "category.txt" or "目录.txt". Partial downloads ("*.part") are never read.

// The folders of the data root that can be books: a "歌谱" folder inside, no partial download.
QStringList bookFolderNames();

// Matches the book folder's files to the book's entries or adds entries for them. Answers the
// folder's change time when the folder was read and the book has entries, else 0 (nothing to
// store); the book list then takes a new custom book in and stores the entries.
qint64 readBookFolder(const SongBookPtr& book);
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

// Writes the changed entries and the folder time of the book in one transaction.
QCoro::Task<> saveCustomBookScores(SongBookPtr book);
QCoro::Task<> insertCustomBookRow(SongBookPtr book);
