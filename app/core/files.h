#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// File helpers never throw; a failure is logged with its operation word.
QString readFileText(const QString& path);
// Copies to a temporary name in the target folder, then renames; answers whether it worked.
bool copyFileQuietly(const QString& source, const QString& target);
void deleteFileQuietly(const QString& path);
// Deletes one file only when, with every link on its way resolved, it lies inside one of the
// roots; a link is removed as a link, never what it points to. Answers whether nothing is left.
bool deleteFileInside(const QString& path, const QStringList& roots);
// Writes through a temporary name and a rename, so a failed write leaves the old file.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);
// Removes a folder and its content; refuses an empty, relative, root or out-of-root path.
bool deleteLocalDirectory(const QString& path, const QString& root);
bool hasText(const QString& text);
