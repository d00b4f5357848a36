/*
 * Writes, reads and lists files for tests. Failures show in different ways: a failed check, an
 * empty path or a marker text.
 */
#include "tests/support/test_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace TestFiles {
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // QVERIFY2 by default returns from this function only, so the caller runs on after a failure.
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QVERIFY2(file.write(bytes) == bytes.size(), qPrintable(path));
}

QString writeFile(const QString& dir, const QString& name, const QByteArray& bytes)
{
    // The folder must exist already; this overload does not make it.
    const QString path = QDir(dir).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList filesUnder(const QString& dir)
{
    QStringList found;
    // Paths keep what follows dir: "/t/a/b.txt" under "/t" becomes "/a/b.txt". Sorting makes the
    // order predictable.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next().mid(dir.size());
    found.sort();
    return found;
}
} // namespace TestFiles
