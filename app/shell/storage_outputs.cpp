/*
 * Copies score audio out of the library under readable names and shows folders in the file
 * manager. Both exports go through exportOne, which finds the source, builds the target name and
 * copies; the folder is opened only after the copying is over. Missing audio is passed over
 * silently, while a failed copy is logged.
 */
#include "app/shell/storage_outputs.h"

#include "app/core/files.h"
#include "app/core/logger.h"
#include "app/core/paths.h"
#include "app/library/song_book_store.h"
#include "app/platform/plugin_registrar.h"
#include "app/platform/url_launcher.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

void openFolder(const QString& folder)
{
    if (auto* launcher = platformService<UrlLauncher>())
        launcher->launch(QUrl::fromLocalFile(folder));
}

// Empty both when the store names no file and when the path is not an existing regular file, so
// callers need one test only. song picks the recording, otherwise the accompaniment.
QString sourceOf(const Song& score, bool song)
{
    const QString file =
        song ? SongBookStore::localSongFile(score) : SongBookStore::localAccompanimentFile(score);
    return !file.isEmpty() && QFileInfo(file).isFile() ? file : QString();
}

// Answers whether the copy landed; a failure is only logged.
bool exportOne(const Song& score, bool song, const QString& folder)
{
    const QString source = sourceOf(score, song);
    if (source.isEmpty())
        return false;
    const QString target = QDir(folder).filePath(StorageOutputs::exportFileName(score, song));
    if (!copyFileQuietly(source, target)) {
        logError(QStringLiteral("copyFile"), target);
        return false;
    }
    return true;
}

} // namespace

QString StorageOutputs::exportFolder(const QString& bookName)
{
    return QDir(cacheDirPath()).filePath(QStringLiteral("export/") + safeNameComponent(bookName));
}

QString StorageOutputs::exportFileName(const Song& score, bool song)
{
    // An appendix score with number 12, tag "a" and title "X" gives "附12a X 伴奏.mp3" for its
    // accompaniment. The name is reduced as a whole, so a separator in the title cannot lead into
    // another folder.
    QString name = score.isAddendum ? QStringLiteral("附") : QString();
    name += QString::number(score.no) + score.multiTag + QLatin1Char(' ') + score.name;
    if (!song)
        name += QStringLiteral(" 伴奏");
    return safeNameComponent(name + QStringLiteral(".mp3"));
}

void StorageOutputs::openScoreFolder(const SongPtr& score)
{
    if (!score)
        return;
    // Only the folder of this path is opened, so the image itself is not checked for here.
    QString image = SongBookStore::existingStoredImagePath(*score);
    if (image.isEmpty())
        image = SongBookStore::scoreImagePath(*score);
    if (!image.isEmpty())
        openFolder(QFileInfo(image).absolutePath());
}

void StorageOutputs::exportScoreAudio(const SongPtr& score, bool song)
{
    if (!score || sourceOf(*score, song).isEmpty())
        return;
    const QString folder = exportFolder(score->bookName.value_or(QString()));
    if (exportOne(*score, song, folder))
        openFolder(folder);
}

void StorageOutputs::exportBookAudio(const SongBookPtr& book, bool song)
{
    if (!book)
        return;
    const QString folder = exportFolder(book->name);
    bool any = false;
    for (const SongPtr& score : book->songs) {
        // exportOne stands left of || on purpose: with any first, the short circuit would skip
        // every score after the first success. Null entries are passed over, and one failed copy
        // does not stop the rest.
        if (score)
            any = exportOne(*score, song, folder) || any;
    }
    // The folder opens once it holds what was copied, so the file manager shows it whole.
    if (any || QFileInfo(folder).isDir())
        openFolder(folder);
}
