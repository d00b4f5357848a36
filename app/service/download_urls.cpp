#include "app/service/download_urls.h"

#include "app/core/logger.h"
#include "app/core/time_utils.h"
#include "app/service/host_list.h"
#include "app/service/rest_client.h"

#include "velmora_build_settings.h"

namespace {
static_assert(BuildSettings::kDownloadCodePosition >= 0 && BuildSettings::kDownloadCodePosition <= 28,
              "the download code must lie inside the 32-digit token");

QString signedUrl(const QString& host, const char* path, qint64 id)
{
    if (host.isEmpty()) {
        logMessage(QStringLiteral("downloadUrl no host"));
        return QString();
    }
    const qint64 timestamp = secondsSince2010();
    return host + QLatin1String(path) + QString::number(id) + QStringLiteral("&timestamp=") +
           QString::number(timestamp) + QStringLiteral("&code=") + DownloadUrls::downloadCode(timestamp, id);
}
} // namespace

QString DownloadUrls::downloadCode(qint64 timestamp, qint64 id)
{
    return RestClient::requestToken(QString::number(timestamp) + QString::number(id))
        .mid(BuildSettings::kDownloadCodePosition, 4);
}

QString DownloadUrls::songDownloadUrl(qint64 songId, int hostKind)
{
    const QString host = hostKind == 2 ? HostList::selectDownloadHost() : HostList::selectListApiHost();
    return signedUrl(host, "/download/music?id=", songId);
}

QString DownloadUrls::scoreImageUrl(qint64 scoreId, bool useDownloadHost)
{
    const QString host = useDownloadHost ? HostList::selectDownloadHost() : HostList::selectListApiHost();
    return signedUrl(host, "/download/image?id=", scoreId);
}
