#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Files made and read back by the tests.
namespace TestFiles {
// Writes the bytes, making the folders on the way; a file that cannot be written whole fails
// the test.
void writeFile(const QString& path, const QByteArray& bytes);
// Writes the bytes to the named file in the folder; answers its path, empty when it cannot be
// written whole.
QString writeFile(const QString& dir, const QString& name, const QByteArray& bytes);
// The file's bytes; "<missing>" when it cannot be read, so a missing file never equals an
// empty one.
QByteArray readFile(const QString& path);
// Every file under the folder, hidden ones too, each as its path after the folder's, sorted.
QStringList filesUnder(const QString& dir);
} // namespace TestFiles
