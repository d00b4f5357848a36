#include "app/library/song_book_store.h"

#include "app/core/paths.h"

namespace {
QString numberedName(const Song& score)
{
    return (score.isAddendum ? QStringLiteral("f") : QString()) + QString::number(score.no) + score.multiTag;
}

QString localAudio(const std::optional<QString>& stored, qint64 onlineId)
{
    const QString path = stored.value_or(QString());
    if (isFilePath(path))
        return path;
    if (onlineId > 0) {
        const QString downloaded = SongBookStore::songAudioPathFor(onlineId, dataRootPath());
        if (isFilePath(downloaded))
            return downloaded;
    }
    return QString();
}

// <root>/<book>/<folder>/<file>, or "" when the score names no book.
QString fileInBookFolder(const Song& score, QStringView folder, const QString& fileName)
{
    const QString book = score.bookName.value_or(QString());
    if (book.isEmpty())
        return QString();
    return joinPath(dataRootPath(), safeNameComponent(book), folder.toString(), safeNameComponent(fileName));
}
} // namespace

QString SongBookStore::bookFolderPath(const QString& bookName)
{
    return joinPath(dataRootPath(), safeNameComponent(bookName));
}

QString SongBookStore::scoreImagePath(const Song& score)
{
    return fileInBookFolder(score, kScoreFolder, numberedName(score) + score.name + QStringLiteral(".jpg"));
}

QString SongBookStore::existingStoredImagePath(const Song& score)
{
    const QString stored = score.imagePath.value_or(QString());
    return isFilePath(stored) ? stored : QString();
}

QString SongBookStore::localSongFile(const Song& score)
{
    return localAudio(score.songPath, score.gId);
}

QString SongBookStore::localAccompanimentFile(const Song& score)
{
    return localAudio(score.accompanimentPath, score.bId);
}

QString SongBookStore::recordingFilePath(const Song& score)
{
    return fileInBookFolder(score, kRecordingFolder,
                            numberedName(score) + QLatin1Char(' ') + score.name + QStringLiteral(".m4a"));
}

QString SongBookStore::songAudioPathFor(qint64 songId, const QString& root)
{
    return joinPath(root, QStringLiteral("music"), QString::number(songId / 1000),
                    QString::number(songId) + QStringLiteral(".mp3"));
}
