/*
 * Finds the folder of shipped files: a non-empty override wins, otherwise it is "assets" beside
 * the module that holds this code.
 */
#include "app/library/asset_paths.h"

#include "app/core/paths.h"

#include <QCoreApplication>
#include <QFileInfo>
#ifdef Q_OS_UNIX
#include <dlfcn.h>
#endif

namespace {
QString& directoryOverride()
{
    static QString directory;
    return directory;
}

QString moduleDirectory()
{
#ifdef Q_OS_UNIX
    Dl_info info{};
    // dladdr names the file that an address was loaded from, so passing a function of this module
    // yields the module's own path.
    if (dladdr(reinterpret_cast<const void*>(&moduleDirectory), &info) != 0 && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
    // Without the loader's answer the module sits in "data" beside the program.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data");
}
} // namespace

QString assetDirectory()
{
    if (!directoryOverride().isEmpty())
        return directoryOverride();
    // Worked out once and kept; the override is tested before it on each call, so it can be set or
    // cleared later.
    static const QString directory = joinPath(moduleDirectory(), QStringLiteral("assets"));
    return directory;
}

QString assetPath(const QString& name)
{
    return joinPath(assetDirectory(), name);
}

void setAssetDirectoryOverride(const QString& directory)
{
    directoryOverride() = directory;
}
