#include "app/core/paths.h"

#include "app/core/app_environment.h"
#include "app/core/logger.h"
#include "app/core/preference_keys.h"

#include <QDir>
#include <QFileInfo>

QString dataRootPath()
{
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

QString joinPath(const QString& base, const QString& part1, const QString& part2, const QString& part3)
{
    QString result = base;
    for (const QString* part : {&part1, &part2, &part3}) {
        if (part->isEmpty())
            continue;
        if (part->contains(QChar(0))) {
            logError(QStringLiteral("joinPath"), QStringLiteral("refused a part with NUL"));
            return QString();
        }
        QString normalised = *part;
        normalised.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const auto pieces = normalised.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (const QString& piece : pieces) {
            if (piece == QLatin1String(".") || piece == QLatin1String("..")) {
                logError(QStringLiteral("joinPath"), QStringLiteral("refused a part that leaves its base"));
                return QString();
            }
            if (result.isEmpty() || result.endsWith(QLatin1Char('/')))
                result += piece;
            else
                result += QLatin1Char('/') + piece;
        }
    }
    return result;
}

QString safeNameComponent(const QString& name)
{
    QString cleaned;
    cleaned.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            cleaned += QLatin1Char('_');
        else if (c.unicode() == 0 || c.unicode() < 0x20)
            continue;
        else
            cleaned += c;
    }
    if (cleaned.isEmpty())
        return QStringLiteral("_");
    if (cleaned == QLatin1String(".") || cleaned == QLatin1String(".."))
        return QString(cleaned.size(), QLatin1Char('_'));
    return cleaned;
}

bool isPathUnder(const QString& path, const QString& root)
{
    if (path.isEmpty() || root.isEmpty())
        return false;
    const QString cleanRoot = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    const QString cleanPath = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (cleanPath == cleanRoot)
        return false;
    const QString prefix = cleanRoot.endsWith(QLatin1Char('/')) ? cleanRoot : cleanRoot + QLatin1Char('/');
    return cleanPath.startsWith(prefix);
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
