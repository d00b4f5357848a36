#include "app/viewer/cached_image_store.h"

#include "app/core/logger.h"
#include "app/core/paths.h"
#include "app/service/file_download.h"
#include "app/service/rest_client.h"

#include <QFile>
#include <QHash>
#include <QImage>

namespace {
QHash<QString, QByteArray>& memory()
{
    static QHash<QString, QByteArray> cache;
    return cache;
}
} // namespace

QString CachedImageStore::diskFile(const QString& url)
{
    const QString segment = url.section(QLatin1Char('/'), -1);
    return joinPath(cacheDirPath(), QStringLiteral("cachedImages"),
                    requestToken(segment) + QStringLiteral(".png"));
}

QByteArray CachedImageStore::cached(const QString& url)
{
    return memory().value(url);
}

QCoro::Task<QByteArray> CachedImageStore::reload(QString url, QString file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        logMessage(QStringLiteral("readBytes ") + in.errorString());
        co_return QByteArray();
    }
    const QByteArray bytes = in.readAll();
    const QImage image = QImage::fromData(bytes);
    if (image.width() < 1 || image.height() < 1)
        co_return QByteArray();
    memory().insert(url, bytes);
    co_return bytes;
}

QCoro::Task<QByteArray> CachedImageStore::download(QString url, QString file)
{
    logMessage(QStringLiteral("cached image download ") + RestClient::withoutQueries(url));
    const RequestResult<QString> arrived = co_await downloadFile(url, file);
    if (!arrived.success())
        co_return QByteArray();
    co_return co_await reload(url, file);
}

void CachedImageStore::clearMemoryForTests()
{
    memory().clear();
}
