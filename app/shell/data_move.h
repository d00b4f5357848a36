#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

// Moves the data tree below source into target and answers the source paths that stayed, in
// the order met. Nothing at the target is overwritten and no folder is merged into an existing
// one; a file moves by rename on one filesystem, else by a checked copy beside its target
// before the source goes. Links move as links. Nested roots move nothing and answer [source].
// A stop asked for leaves what is not moved yet where it is, not listed as failed; a file being
// copied finishes first. entryMoved runs on the moving thread after each file or link.
struct DataMoveControl
{
    std::atomic<bool> stop{false};
    std::function<void()> entryMoved;
};
QStringList moveDataTree(const QString& source, const QString& target, DataMoveControl* control = nullptr);

// The same move on a worker. onProgress gets the number of files moved so far on the calling
// thread, as often as the event loop takes it; the app's quit stops the move between files.
QCoro::Task<QStringList> moveDataTreeInBackground(QString source, QString target,
                                                  std::function<void(qint64)> onProgress = {});

// Whether the folder is the data root in force, by its resolved path.
bool isCurrentDataRoot(const QString& path);

// The settings' storage row chose a new data folder: it becomes "Root" at once, and the user is
// asked whether the data moves along; what failed to move is listed by base name.
void confirmDataMove(const QString& newRoot);
