#pragma once

#include <QByteArray>
#include <QString>

// File helpers never throw; a failure is logged with its operation word.
QString readFileText(const QString& path);
// Copies to a temporary name in the target folder, then renames; answers whether it worked.
bool copyFileQuietly(const QString& source, const QString& target);
void deleteFileQuietly(const QString& path);
// Writes through a temporary name and a rename, so a failed write leaves the old file.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);
// Removes a folder and its content; refuses an empty, relative, root or out-of-root path.
bool deleteLocalDirectory(const QString& path, const QString& root);
bool hasText(const QString& text);
