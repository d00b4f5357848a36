/*
 * Sends one image or song file as a multipart upload, with the login name and score id beside it.
 * Both functions build the parameters, join host and path, and pass on the result of
 * uploadFileMultipart().
 */
#include "app/service/upload_api.h"

// The arguments are taken by value so that the coroutine owns them for the whole upload, even
// after the caller's strings are gone.
QCoro::Task<RequestResult<QString>> uploadImageFile(QString uploadHost, QString loginName, qint64 imageId,
                                                    QString filePath, UploadProgress progress)
{
    RequestParams parameters = RequestParams::object();
    parameters["loginName"] = loginName.toStdString();
    parameters["imageId"] = imageId;
    // Host and path are simply joined, so the host is expected without a trailing slash.
    co_return co_await uploadFileMultipart<QString>(createRestClient(),
                                                    uploadHost + QStringLiteral("/image/upload"), filePath,
                                                    std::move(parameters), std::move(progress));
}

QCoro::Task<RequestResult<qint64>> uploadSongFile(QString uploadHost, QString loginName, qint64 imageId,
                                                  int type, QString filePath, UploadProgress progress)
{
    RequestParams parameters = RequestParams::object();
    parameters["loginName"] = loginName.toStdString();
    parameters["imageId"] = imageId;
    parameters["type"] = type;
    co_return co_await uploadFileMultipart<qint64>(createRestClient(),
                                                   uploadHost + QStringLiteral("/music/upload"), filePath,
                                                   std::move(parameters), std::move(progress));
}
