#pragma once

#include "app/service/download_cancel_token.h"
#include "app/service/request_result.h"
#include "app/service/rest_client.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

struct DownloadOptions
{
    std::function<void(qint64 received, qint64 total)> onProgress;
    // Off for the download queue: its files stay when the cache is cleared at close.
    bool keepInCacheList = true;
    QPointer<DownloadCancelToken> cancelToken;
    // The size the catalogue gives for the file; 0 or less is unknown. Another size is a failure.
    qint64 expectedSize = 0;
};

// Downloads an absolute URL into the target file and records the measured speed for the
// hosts that serve it. The bytes go to a unique "<target>.<random>.part" beside the target,
// which replaces the target only after a complete 2xx transfer of the announced length; on
// any failure or cancel the partial file goes and an older target stays. A reply that is a
// JSON or HTML text (a service's error answered with 200) or differs from options.expectedSize
// is a failure too. A success carries the target path, once it is in place.
QCoro::Task<RequestResult<QString>> downloadFile(RestClient& client, QString url, QString targetPath,
                                                 DownloadOptions options = DownloadOptions());
// The same on a client of its own.
QCoro::Task<RequestResult<QString>> downloadFile(QString url, QString targetPath,
                                                 DownloadOptions options = DownloadOptions());

// What a download that was cancelled answers.
inline const QString kDownloadCancelledMessage = QStringLiteral("下载已取消");

// The files this run downloaded with keepInCacheList on; removed at close when "ClearCache" is set.
namespace DownloadedFiles {
const QStringList& list();
void deleteAll();
} // namespace DownloadedFiles
