#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// A data folder of real size: 50 book folders of 400 small files each, every file's bytes
// naming the file, so a moved or listed one can be checked against its path.
namespace DataTree {
constexpr int kFolders = 50;
constexpr int kFilesPerFolder = 400;

inline QString folderName(int folder)
{
    return QStringLiteral("书%1").arg(folder, 2, 10, QLatin1Char('0'));
}

inline QString fileName(int file)
{
    return QStringLiteral("%1.jpg").arg(file, 3, 10, QLatin1Char('0'));
}

inline QString relativePath(int folder, int file)
{
    return folderName(folder) + QLatin1Char('/') + fileName(file);
}

inline QByteArray contentOf(int folder, int file)
{
    return relativePath(folder, file).toUtf8().repeated(3);
}

inline bool write(const QString& root)
{
    for (int folder = 0; folder < kFolders; ++folder) {
        if (!QDir().mkpath(root + QLatin1Char('/') + folderName(folder)))
            return false;
        for (int file = 0; file < kFilesPerFolder; ++file) {
            QFile out(root + QLatin1Char('/') + relativePath(folder, file));
            if (!out.open(QIODevice::WriteOnly) || out.write(contentOf(folder, file)) < 0)
                return false;
        }
    }
    return true;
}
} // namespace DataTree
