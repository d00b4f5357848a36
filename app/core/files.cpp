/*
 * Reads, copies, writes and deletes files, turning each failure into a return value, a log line or
 * both. Writing goes through QSaveFile, so the target changes only at commit. The two guarded
 * deletions compare canonical paths with canonical roots, because a path's text alone does not
 * show where links on the way lead. They treat something already gone as success.
 */
#include "app/core/files.h"

#include "app/core/logger.h"
#include "app/core/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

// An empty result can mean an empty file or a failure; only the log tells them apart.
QString readFileText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        logError(QStringLiteral("readFile"), file.errorString());
        return QString();
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The explicit QString matters: decode() returns a lazy proxy, and the conversion is what runs
    // the decoder and sets the state hasError() reads.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        logError(QStringLiteral("readFile"),
                 QStringLiteral("FormatException: Invalid UTF-8 byte in ") + path);
        return QString();
    }
    return text;
}

bool copyFileQuietly(const QString& source, const QString& target)
{
    const QFileInfo targetInfo(target);
    if (!QDir().mkpath(targetInfo.absolutePath())) {
        logError(QStringLiteral("copyFile"), QStringLiteral("cannot create ") + targetInfo.absolutePath());
        return false;
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        logError(QStringLiteral("copyFile"), in.errorString());
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        logError(QStringLiteral("copyFile"), out.errorString());
        return false;
    }
    while (!in.atEnd()) {
        // Reads at most 1 MiB at a time, so memory use does not grow with the file: 2.5 MiB takes
        // two full chunks and a half one.
        const QByteArray chunk = in.read(1 << 20);
        // An empty chunk alone is not a failure; the device's error state decides.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            logError(QStringLiteral("copyFile"), in.errorString());
            out.cancelWriting();
            return false;
        }
        if (out.write(chunk) != chunk.size()) {
            logError(QStringLiteral("copyFile"), out.errorString());
            out.cancelWriting();
            return false;
        }
    }
    // Up to here the data sits under a temporary name, and an existing target is still the old
    // file.
    if (!out.commit()) {
        logError(QStringLiteral("copyFile"), out.errorString());
        return false;
    }
    return true;
}

// Checks no root, and a file that is already missing is logged as a failure too.
void deleteFileQuietly(const QString& path)
{
    QFile file(path);
    if (!file.remove())
        logError(QStringLiteral("deleteFile"), file.errorString() + QStringLiteral(": ") + path);
}

bool deleteFileInside(const QString& path, const QStringList& roots)
{
    if (path.isEmpty() || QDir::isRelativePath(path))
        return false;
    const QFileInfo info(path);
    // exists() follows links, so a dangling link reports false; the isSymLink() test keeps it from
    // being taken for nothing left.
    if (!info.exists() && !info.isSymLink())
        return true;
    // The folders on the way are resolved, the last name is not: a link named there stays a
    // link, and its own place is what must lie inside.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    // If /data/a links to /other, then /data/a/x.txt becomes /other/x.txt and fails the test
    // against the root /data. A folder that cannot be resolved leaves this empty, which no root
    // accepts.
    const QString resolved = folder.isEmpty() ? QString() : folder + QLatin1Char('/') + info.fileName();
    bool inside = false;
    for (const QString& root : roots) {
        const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
        inside = inside ||
                 (!resolved.isEmpty() && !canonicalRoot.isEmpty() && isPathUnder(resolved, canonicalRoot));
    }
    // A real folder is refused even inside a root, while a link to a folder passes and is removed
    // as a link.
    if (!inside || (info.isDir() && !info.isSymLink())) {
        logError(QStringLiteral("deleteFile"),
                 QStringLiteral("refused a path outside the data folder: ") + info.fileName());
        return false;
    }
    QFile file(resolved);
    if (!file.remove()) {
        logError(QStringLiteral("deleteFile"), file.errorString() + QStringLiteral(": ") + resolved);
        return false;
    }
    return true;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // The order matters: commit() is reached only after every byte was accepted, and an
    // uncommitted QSaveFile discards its temporary file. A folder that could not be created shows
    // up here as a failed open.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        logError(QStringLiteral("writeFile"), file.errorString());
        return false;
    }
    return true;
}

bool deleteLocalDirectory(const QString& path, const QString& root)
{
    // Judges the path's text before the disk is consulted; the links are resolved further down.
    if (path.isEmpty() || QDir::isRelativePath(path) || QDir(path).isRoot() || !isPathUnder(path, root)) {
        logError(QStringLiteral("deleteDirectory"), QStringLiteral("refused ") + path);
        return false;
    }
    // The link test comes before the existence test because a dangling link counts as not existing
    // and would be left behind.
    const QFileInfo info(path);
    // A link is removed as a link; following it would empty a folder outside the root.
    if (info.isSymLink()) {
        if (!QFile::remove(path)) {
            logError(QStringLiteral("deleteDirectory"), QStringLiteral("could not remove the link ") + path);
            return false;
        }
        return true;
    }
    if (!info.exists())
        return true;
    // A link on the way ("<root>/link/inner") leads outside even though the text stays inside.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    // A plain file is refused as well, and so is everything when the root itself cannot be
    // resolved.
    if (!info.isDir() || canonicalRoot.isEmpty() || !isPathUnder(info.canonicalFilePath(), canonicalRoot)) {
        logError(QStringLiteral("deleteDirectory"), QStringLiteral("refused ") + path);
        return false;
    }
    QDir dir(path);
    // Qt carries on past an entry it cannot remove, so a false answer may leave the folder partly
    // emptied.
    if (!dir.removeRecursively()) {
        logError(QStringLiteral("deleteDirectory"), QStringLiteral("could not remove ") + path);
        return false;
    }
    return true;
}

// Text made only of whitespace counts as none.
bool hasText(const QString& text)
{
    return !text.trimmed().isEmpty();
}
