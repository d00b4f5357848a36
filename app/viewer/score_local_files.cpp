/*
 * Deletes, moves and copies the local files of scores. A deletion starts at the confirm sheet,
 * whose answer runs deleteLocalFiles for one score or the whole book and then saves the book. Both
 * ways go through deleteScoreFileOfKind, which picks the path and clears it in the score, and then
 * deleteStoredFile, which keeps the delete inside the two permitted folders.
 */
#include "app/viewer/score_local_files.h"

#include "app/core/files.h"
#include "app/core/logger.h"
#include "app/core/paths.h"
#include "app/core/sheet_service.h"
#include "app/core/toast_util.h"
#include "app/library/custom_books.h"
#include "app/library/song_book_store.h"
#include "app/platform/file_dialogs.h"
#include "app/platform/plugin_registrar.h"
#include "app/viewer/shown_score.h"

#include <QFileInfo>
#include <QPointer>

namespace {
// Deletes a stored file only when it lies in the data folder or the cache folder once links are
// resolved: a path read from the catalogue database, or a linked book folder, must not reach
// other files of the user.
ScoreLocalFiles::Deletion deleteStoredFile(const QString& path)
{
    const QFileInfo info(path);
    // Existence is read before the delete, because afterwards a deleted file and one that was
    // never there look the same. exists() follows links and is false for a broken one, so
    // isSymLink() is asked as well.
    const bool existed = !path.isEmpty() && (info.exists() || info.isSymLink());
    const bool gone = deleteFileInside(path, {dataRootPath(), cacheDirPath()});
    if (!existed)
        return ScoreLocalFiles::Deletion::none;
    return gone ? ScoreLocalFiles::Deletion::deleted : ScoreLocalFiles::Deletion::refused;
}
} // namespace

ScoreLocalFiles::ScoreLocalFiles(ShownScore* score) : m_score(score) {}

QString ScoreLocalFiles::moveFile(const QString& source, const QString& target)
{
    if (copyFileQuietly(source, target))
        deleteFileQuietly(source);
    return target;
}

ScoreLocalFiles::Deletion ScoreLocalFiles::deleteScoreFileOfKind(const SongPtr& score, LocalFileKind kind)
{
    if (!score)
        return Deletion::none;
    // Points into the score itself, so the reset below clears the score's own field and not a
    // copy.
    std::optional<QString>* stored = nullptr;
    switch (kind) {
    case LocalFileKind::image:
        stored = &score->imagePath;
        break;
    case LocalFileKind::song:
        stored = &score->songPath;
        break;
    case LocalFileKind::accompaniment:
        stored = &score->accompanimentPath;
        break;
    case LocalFileKind::recording:
        stored = &score->recordingPath;
        break;
    }
    // A stored path settles the matter alone; the derived places further down are tried only when
    // the score has none.
    if (stored && stored->has_value() && !stored->value().isEmpty()) {
        const Deletion done = deleteStoredFile(stored->value());
        // The path is cleared whatever the delete did: after a refusal the file stays on disk, but
        // the score no longer names it.
        stored->reset();
        score->pathsChanged = true;
        return done;
    }
    const QString root = dataRootPath();
    // Audio without a stored path is looked for under its id, and an id of 0 or less has no such
    // place. An image has no derived place here and ends in none.
    if (kind == LocalFileKind::song && score->gId > 0)
        return deleteStoredFile(SongBookStore::songAudioPathFor(score->gId, root));
    if (kind == LocalFileKind::accompaniment && score->bId > 0)
        return deleteStoredFile(SongBookStore::songAudioPathFor(score->bId, root));
    if (kind == LocalFileKind::recording)
        return deleteStoredFile(SongBookStore::recordingFilePath(*score));
    return Deletion::none;
}

void ScoreLocalFiles::deleteBookFilesOfKind(LocalFileKind kind)
{
    const SongBookPtr book = m_score->currentScoreBook();
    if (!book)
        return;
    int deleted = 0;
    int refused = 0;
    // as_const keeps the loop from detaching, and so copying, the shared Qt list.
    for (const auto& song : std::as_const(book->songs)) {
        const Deletion done = deleteScoreFileOfKind(song, kind);
        deleted += done == Deletion::deleted ? 1 : 0;
        refused += done == Deletion::refused ? 1 : 0;
    }
    // "Done" only when a file went; files behind a link out of the data folder are never deleted.
    QString text = QStringLiteral("删除完毕");
    // One file deleted and two refused still reads as done; none deleted and two refused names the
    // data folder as the reason; none of either says there was nothing to delete.
    if (deleted == 0)
        text = refused > 0 ? QStringLiteral("文件不在数据文件夹中，没有删除任何文件")
                           : QStringLiteral("没有可删除的文件");
    showToastWithContext(text, m_score->pageContext());
}

QCoro::Task<> ScoreLocalFiles::deleteLocalFiles(LocalFileKind kind, bool wholeBook)
{
    if (wholeBook)
        deleteBookFilesOfKind(kind);
    else
        deleteScoreFileOfKind(m_score->displayedScore(), kind);
    // Saved after either branch, since both can clear paths in the book's scores.
    if (const SongBookPtr book = m_score->currentScoreBook())
        co_await saveCustomBookScores(book);
}

void ScoreLocalFiles::confirmLocalFileDeletion(LocalFileKind kind)
{
    auto* sheets = SheetService::instance();
    if (!sheets)
        return;
    static const QStringList words = {QStringLiteral("歌谱"), QStringLiteral("歌曲"), QStringLiteral("伴奏"),
                                      QStringLiteral("录音")};
    // The enum value is the index, so the words must stay in the order of LocalFileKind, 0 to 3; a
    // new kind needs its word here.
    const QString word = words.at(static_cast<int>(kind));
    SheetRequest request;
    request.actionLabels = {QStringLiteral("删单首"), QStringLiteral("删整本")};
    request.context = m_score->pageContext();
    // The answer can come after the page has closed, so the raw pointer to this object is followed
    // only if the lifetime object still exists when it does.
    QPointer<QObject> alive(m_score->lifetime());
    request.onActionAsync = [alive, files = this, kind](int index) -> QCoro::Task<bool> {
        // The index follows the labels above: 0 is the single score, 1 the whole book.
        if (alive)
            co_await files->deleteLocalFiles(kind, index == 1);
        co_return true;
    };
    sheets->showConfirmSheet(QStringLiteral("您可以选择删除当前歌本中的所有") + word +
                                 QStringLiteral("或当前诗歌的") + word + QStringLiteral("。"),
                             request);
}

QCoro::Task<bool> ScoreLocalFiles::saveScoreImageAs()
{
    const SongPtr shown = m_score->displayedScore();
    if (!shown)
        co_return false;
    const QString source = SongBookStore::existingStoredImagePath(*shown);
    if (source.isEmpty())
        co_return false;
    auto* dialogs = platformService<FileDialogs>();
    if (!dialogs)
        co_return false;
    const QString title = QStringLiteral("另存为");
    const QString start;
    const QString folder = co_await dialogs->pickFolder(title, start);
    if (folder.isEmpty())
        co_return false;
    // The copy keeps the source's file name, and its success is the answer.
    co_return copyFileQuietly(source, joinPath(folder, QFileInfo(source).fileName()));
}
