/*
 * Moves the data folder to a new place and reports what could not be moved. confirmDataMove()
 * stores the new root and asks the user; on consent the tree is moved on a worker thread while the
 * sheet shows a running count. moveEntry() walks the tree and moves files and links one at a time,
 * by rename where possible and by copy otherwise. The move functions return the source paths that
 * failed, so an empty list means no failure was met. Nothing already at the target is overwritten.
 */
#include "app/shell/data_move.h"

#include "app/core/logger.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/sheet_service.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <filesystem>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Hands on the UTF-8 bytes of the path unchanged.
fs::path nativePath(const QString& path)
{
    return fs::path(path.toStdString());
}

// Anything at the path, a dangling link included.
bool entryExists(const QString& path)
{
    std::error_code error;
    return fs::symlink_status(nativePath(path), error).type() != fs::file_type::not_found && !error;
}

bool renameEntry(const QString& source, const QString& target)
{
    // rename() replaces an existing file, so callers have made sure the target is free.
    std::error_code error;
    fs::rename(nativePath(source), nativePath(target), error);
    return !error;
}

// Also true when the folder exists already.
bool makeParent(const QString& target)
{
    return QDir().mkpath(QFileInfo(target).absolutePath());
}

// Moves the link itself, not what it points to. If renaming fails, a link with the same stored
// text is created at the target and the old one is removed after that.
QStringList moveLink(const QString& source, const QString& target)
{
    if (entryExists(target) || !makeParent(target))
        return {source};
    if (renameEntry(source, target))
        return {};
    std::error_code error;
    const fs::path pointsTo = fs::read_symlink(nativePath(source), error);
    if (!error)
        fs::create_symlink(pointsTo, nativePath(target), error);
    if (error) {
        logError(QStringLiteral("copyFile"), QString::fromStdString(error.message()));
        return {source};
    }
    fs::remove(nativePath(source), error);
    return {};
}

QStringList moveFile(const QString& source, const QString& target)
{
    // An occupied target counts as a failure and leaves the source where it is.
    if (entryExists(target) || !makeParent(target))
        return {source};
    if (renameEntry(source, target))
        return {};
    // Another filesystem: the copy lands beside its target under a part name and only a
    // complete one takes the real name.
    const QString part = target + QStringLiteral(".part");
    // QFile::copy() refuses an existing target, so a part file left from an interrupted move would
    // block this one.
    QFile::remove(part);
    QFile in(source);
    const qint64 size = QFileInfo(source).size();
    // The order counts: copy, compare sizes, then rename within the same folder. If one of them
    // fails, the part file is removed and the source stays untouched.
    if (!in.copy(part) || QFileInfo(part).size() != size || !renameEntry(part, target)) {
        logError(QStringLiteral("copyFile"), in.errorString().isEmpty() ? source : in.errorString());
        QFile::remove(part);
        return {source};
    }
    // The data has arrived by now, so a source that cannot be deleted is logged but still counts
    // as moved.
    if (!QFile::remove(source))
        logError(QStringLiteral("deleteFile"), source);
    return {};
}

// Counts files and links that were moved, not folders. In a background move this runs on the
// worker thread.
void reportMoved(DataMoveControl* control, const QStringList& failed)
{
    if (control && failed.isEmpty() && control->entryMoved)
        control->entryMoved();
}

QStringList moveEntry(const QString& source, const QString& target, DataMoveControl* control)
{
    // Checked before each entry, so a file already being copied is finished. Entries not reached
    // stay at the source and are not listed as failed.
    if (control && control->stop.load())
        return {};
    const QFileInfo info(source);
    // Tested before isDir(), which follows links: a link to a folder would otherwise be walked
    // like a real folder.
    if (info.isSymLink()) {
        QStringList failed = moveLink(source, target);
        reportMoved(control, failed);
        return failed;
    }
    if (!info.isDir()) {
        if (!info.exists())
            return {};
        QStringList failed = moveFile(source, target);
        reportMoved(control, failed);
        return failed;
    }
    QDir dir(source);
    if (!dir.isReadable())
        return {source};
    QStringList failed;
    // The list is complete before the first move, so entries leaving the folder do not disturb the
    // loop. The Hidden and System filters bring in dot files and dangling links.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QString entryTarget = QDir(target).filePath(entry.fileName());
        // A subfolder present on both sides is not merged but reported whole. With books and a.txt
        // in /old and a books folder in /new, a.txt moves, while /old/books stays and is listed.
        if (entry.isDir() && !entry.isSymLink() && QFileInfo(entryTarget).isDir() &&
            !QFileInfo(entryTarget).isSymLink()) {
            failed.append(entry.filePath());
            continue;
        }
        failed.append(moveEntry(entry.filePath(), entryTarget, control));
    }
    // A folder goes only once it is empty; one that still holds failed or skipped entries remains.
    if (dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        QDir().rmdir(source);
    return failed;
}

QString resolved(const QString& path)
{
    // canonicalFilePath() is empty for a path that does not exist, such as a new root not created
    // yet; the absolute path is used then.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return QDir::cleanPath(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
}

bool sameOrNested(const QString& a, const QString& b)
{
    const QString ra = resolved(a);
    const QString rb = resolved(b);
    // Checks both directions, since source inside target is as unsuitable as target inside source.
    return ra == rb || isPathUnder(ra, rb) || isPathUnder(rb, ra);
}

} // namespace

QStringList moveDataTree(const QString& source, const QString& target, DataMoveControl* control)
{
    // A missing source means there is nothing to move and counts as success.
    if (!entryExists(source))
        return {};
    // Moving a tree into itself (or its parent into it) would walk into its own target.
    if (sameOrNested(source, target))
        return {source};
    return moveEntry(source, target, control);
}

QCoro::Task<QStringList> moveDataTreeInBackground(QString source, QString target,
                                                  std::function<void(qint64)> onProgress)
{
    // Lives on this thread for the whole move: the worker's reports are queued to it, and those
    // still queued when the move ends go with it.
    auto receiver = std::make_unique<QObject>();
    auto control = std::make_shared<DataMoveControl>();
    // Atomic because the worker writes the count and the flag while this thread reads them.
    auto moved = std::make_shared<std::atomic<qint64>>(0);
    auto reportQueued = std::make_shared<std::atomic<bool>>(false);
    if (onProgress) {
        QObject* context = receiver.get();
        control->entryMoved = [context, moved, reportQueued, onProgress]() {
            // If three files are moved before the queue is served, the first queues a report, the
            // other two only raise the count, and onProgress gets 3 once.
            moved->fetch_add(1);
            // One report waits in the queue at a time; it reads the count when it runs.
            if (reportQueued->exchange(true))
                return;
            QMetaObject::invokeMethod(
                context,
                [moved, reportQueued, onProgress]() {
                    // Cleared before the count is read: a file moved in between queues another
                    // report. In the reverse order its count could go unreported.
                    reportQueued->store(false);
                    onProgress(moved->load());
                },
                Qt::QueuedConnection);
        };
    }
    // Quitting the app asks the worker to stop at the next entry. With receiver as context, this
    // connection ends with the move.
    if (QCoreApplication::instance())
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, receiver.get(),
                         [control]() { control->stop.store(true); });
    // Named, not a temporary of the awaited expression: the compiler destroys such a lambda's
    // captures twice.
    QFuture<QStringList> move = QtConcurrent::run(
        [source, target, control]() { return moveDataTree(source, target, control.get()); });
    const QStringList failed = co_await move;
    // The last queued report may not have run yet, so the final count is given here directly.
    if (onProgress)
        onProgress(moved->load());
    co_return failed;
}

// Compares resolved paths, so another spelling of the same folder, or a link to it, is recognised
// as the current root.
bool isCurrentDataRoot(const QString& path)
{
    return resolved(dataRootPath()) == resolved(path);
}

namespace {
QString movedText(qint64 moved)
{
    return QStringLiteral("正在移动数据，已移动 %1 个文件").arg(moved);
}

QCoro::Task<bool> moveDataAndListFailures(QString oldRoot, QString newRoot,
                                          std::shared_ptr<SheetProgress> progress)
{
    progress->setText(movedText(0));
    // Named, not a temporary of the awaited expression (see moveDataTreeInBackground).
    std::function<void(qint64)> onProgress = [progress](qint64 moved) {
        progress->setText(movedText(moved));
    };
    const QStringList failed = co_await moveDataTreeInBackground(oldRoot, newRoot, onProgress);
    // Clears the progress text before any failures are listed.
    progress->setText(QString());
    if (!failed.isEmpty()) {
        QStringList names;
        // The list shows bare names; the folders they lie in are left out.
        for (const QString& path : failed)
            names.append(QFileInfo(path).fileName());
        if (auto* list = SheetService::instance())
            list->showListPickerSheet(names, QStringLiteral("以下移动失败"), [](int) {});
    }
    // True whether or not some entries failed; the failures have their own list.
    co_return true;
}
} // namespace

void confirmDataMove(const QString& newRoot)
{
    // Read before the preference is changed, as the old root is needed as the source of the move.
    const QString oldRoot = dataRootPath();
    if (isCurrentDataRoot(newRoot))
        return;
    // Stored before the question is asked: the new root applies even if the user declines or no
    // sheet service exists, and the data then stays in the old place.
    PrefKeys::Root.set(newRoot);
    auto* sheets = SheetService::instance();
    if (!sheets)
        return;
    SheetRequest request;
    request.title = QStringLiteral("提示");
    request.actionLabels = {QStringLiteral("移动数据")};
    // Shared between the sheet and the running move, so the move can keep writing its count there.
    request.progress = std::make_shared<SheetProgress>();
    // The move outlives this lambda's call, so it gets its own copies of the roots.
    request.onActionAsync = [oldRoot, newRoot, progress = request.progress](int) {
        return moveDataAndListFailures(oldRoot, newRoot, progress);
    };
    sheets->showConfirmSheet(QStringLiteral("是否将数据移动到新的位置？"), std::move(request));
}
