/*
 * Finds the song and accompaniment files of a score through one shared lookup, and composes the
 * path for its recording without checking the disk.
 */
#include "app/songs/score_audio_files.h"

#include "app/core/paths.h"

namespace {
QString localAudio(const std::optional<QString>& stored, qint64 onlineId)
{
    const QString path = stored.value_or(QString());
    // A stored path whose file is gone falls through to the download, so the result is a file that
    // was just found or an empty string.
    if (isFilePath(path))
        return path;
    if (onlineId > 0) {
        const QString downloaded = songAudioPathFor(onlineId, dataRootPath());
        if (isFilePath(downloaded))
            return downloaded;
    }
    return QString();
}
} // namespace

QString ScoreAudioFiles::localSongFile(const Song& score)
{
    return localAudio(score.songPath, score.gId);
}

QString ScoreAudioFiles::localAccompanimentFile(const Song& score)
{
    return localAudio(score.accompanimentPath, score.bId);
}

QString ScoreAudioFiles::recordingFilePath(const Song& score)
{
    const QString book = score.bookName.value_or(QString());
    if (book.isEmpty())
        return QString();
    // Appendix score 12 with letter "a" and name "T" gives "f12a T.m4a".
    const QString fileName = (score.isAddendum ? QStringLiteral("f") : QString()) +
                             QString::number(score.no) + score.multiTag + QLatin1Char(' ') + score.name +
                             QStringLiteral(".m4a");
    return joinPath(dataRootPath(), safeNameComponent(book), QStringLiteral("录音"),
                    safeNameComponent(fileName));
}
