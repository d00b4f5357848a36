#pragma once

#include "app/library/model/song.h"

#include <QString>
#include <QStringView>

// The song books and where their files lie in the data folder. Each book has a folder named
// like the book, with "歌谱" (score images), "歌曲" (songs), "伴奏" (accompaniments) and "录音"
// (recordings); downloaded audio of online songs lies under "music". Names from outside reach
// a path only as one safe component each, so a title with "/" or ".." stays in its book folder.
class SongBookStore
{
public:
    static constexpr QStringView kScoreFolder = u"歌谱";
    static constexpr QStringView kSongFolder = u"歌曲";
    static constexpr QStringView kAccompanimentFolder = u"伴奏";
    static constexpr QStringView kRecordingFolder = u"录音";

    // <root>/<book>.
    static QString bookFolderPath(const QString& bookName);
    // <root>/<book>/歌谱/<f><no><letters><title>.jpg; "" when the score names no book.
    static QString scoreImagePath(const Song& score);
    // The score's stored image path when it names a file that exists, else "".
    static QString existingStoredImagePath(const Song& score);
    // The stored song path when that file exists, else the downloaded audio of the song id; ""
    // when neither.
    static QString localSongFile(const Song& score);
    static QString localAccompanimentFile(const Song& score);
    // <root>/<book>/录音/<f><no><letters> <title>.m4a; "" when the score names no book.
    static QString recordingFilePath(const Song& score);
    // <root>/music/<id div 1000>/<id>.mp3, the downloaded audio of an online song.
    static QString songAudioPathFor(qint64 songId, const QString& root);
};
