#pragma once

#include "app/library/model/song.h"

#include <QString>

// The audio files of a score on disk: its song, its accompaniment and its recording.
namespace ScoreAudioFiles {
// The stored song path when that file exists, else the downloaded audio of the song id; "" when neither.
QString localSongFile(const Song& score);
QString localAccompanimentFile(const Song& score);
// <root>/<book>/录音/<f><no><letters> <title>.m4a; "" when the score names no book.
QString recordingFilePath(const Song& score);
} // namespace ScoreAudioFiles
