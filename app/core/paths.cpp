/*
 * Works out the data and cache folders from the Root preference and the application environment on
 * each call, so an answer can change while the program runs.
 */
#include "app/core/paths.h"

#include "app/core/app_environment.h"
#include "app/core/preference_keys.h"

#include <QFileInfo>

QString dataRootPath()
{
    // An unplugged drive only diverts the path: the stored Root stays as it is, and the first call
    // after the folder is back uses it again.
    const QString root = PrefKeys::Root.get();
    if (!root.isEmpty() && isDirectoryPath(root))
        return root;
    return joinPath(AppEnvironment::documentsDir, QStringLiteral("Velmora"));
}

bool configuredRootIsMissing()
{
    const QString root = PrefKeys::Root.get();
    return !root.isEmpty() && !isDirectoryPath(root);
}

QString cacheDirPath()
{
    if (!AppEnvironment::cacheDir.isEmpty())
        return AppEnvironment::cacheDir;
    return joinPath(AppEnvironment::documentsDir, QStringLiteral("cache"));
}

bool isDirectoryPath(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isDir();
}

bool isFilePath(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}
