#pragma once

#include <QString>
#include <QStringList>

// Moves the data tree below source into target and answers the source paths that stayed, in
// the order met. Nothing at the target is overwritten and no folder is merged into an existing
// one; a file moves by rename on one filesystem, else by a checked copy beside its target
// before the source goes. Links move as links. Nested roots move nothing and answer [source].
QStringList moveDataTree(const QString& source, const QString& target);

// Whether the folder is the data root in force, by its resolved path.
bool isCurrentDataRoot(const QString& path);

// The settings' storage row chose a new data folder: it becomes "Root" at once, and the user is
// asked whether the data moves along; what failed to move is listed by base name.
void confirmDataMove(const QString& newRoot);
