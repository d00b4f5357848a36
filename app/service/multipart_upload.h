#pragma once

#include "app/service/request_result.h"
#include "app/service/rest_client.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

// Bytes sent so far and the size of the whole body.
using UploadProgress = std::function<void(qint64 sent, qint64 total)>;

// POSTs one local file as the multipart part "file" to an absolute URL. The parameters join
// the client's own headers (a parameter named like a base header replaces it). The reply is
// the service's envelope; its result must be of type T (qint64 or QString). Never throws.
template <class T>
QCoro::Task<RequestResult<T>> uploadFileMultipart(RestClient client, QString url, QString filePath,
                                                  RequestParams parameters, UploadProgress progress = {});

// The name the file travels under: the millisecond stamp and the extension of the local name
// ("" for README, .bashrc and ".."), with quotes and backslashes escaped and line breaks dropped.
QString multipartFileName(qint64 stampMillis, const QString& localPath);

// sent × 100 / total to the nearest whole number, halves away from zero; 0 for an empty total.
int uploadPercent(qint64 sent, qint64 total);
