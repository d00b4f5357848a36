/*
 * Uploads a local file over HTTP: the client builds the request, the file is read from disk as one
 * form part, and the coroutine resumes when the reply has finished. A request that cannot be made
 * or a file that does not open ends it before anything is sent.
 */
#include "app/transfer/lan_file_post.h"

#include "app/core/logger.h"
#include "app/core/time_utils.h"
#include "app/service/reply_deleter.h"
#include "app/transfer/lan_paths.h"

#include <QCoro/QCoroNetworkReply>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <memory>

// url and done come by value because they are used after the await, when the caller's own may be
// gone; client is used only before it.
QCoro::Task<bool> postFileToLanServer(RestClient& client, QString url, QString localFile,
                                      std::function<void()> done, RequestParams extraHeaders)
{
    QString error;
    auto request = client.makeRequest(QUrl(url, QUrl::StrictMode), &error);
    if (!request) {
        logMessage(QStringLiteral("doUploadFile api: ") + url + QLatin1Char(' ') + error);
        co_return false;
    }
    if (extraHeaders.is_object()) {
        for (const auto& [name, value] : extraHeaders.items()) {
            // get<std::string>() would throw on any other type, so such values are skipped.
            if (value.is_string())
                request->setRawHeader(QByteArray::fromStdString(name),
                                      QByteArray::fromStdString(value.get<std::string>()));
        }
    }
    auto file = std::make_unique<QFile>(localFile);
    if (!file->open(QIODevice::ReadOnly)) {
        logMessage(QStringLiteral("doUploadFile api: ") + url + QLatin1Char(' ') + file->errorString());
        co_return false;
    }
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    const QString fileName = QString::number(nowMillis()) + QFileInfo(localFile).fileName();
    part.setRawHeader("Content-Disposition",
                      "form-data; name=\"file\"; filename=\"" + LanPaths::quotedFileName(fileName) + '"');
    part.setRawHeader("Content-Type", "application/octet-stream");
    part.setBodyDevice(file.get());
    // The part only points at the file. As a child of the form, the file lives as long as the form
    // does.
    file.release()->setParent(form);
    form->append(part);

    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(RestClient::network().post(*request, form));
    // post() does not take the form over, and the upload still reads from it; as the reply's child
    // it goes when the reply goes.
    form->setParent(reply.get());
    co_await reply.get();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 200 && reply->error() == QNetworkReply::NoError) {
        if (done)
            done();
        co_return true;
    }
    // Status 0 means no HTTP answer came, so the network error is logged instead of a body.
    if (status != 0)
        logMessage(QStringLiteral("api: ") + url + QStringLiteral("\nresult: ") +
                   QString::fromUtf8(reply->readAll()));
    else
        logMessage(QStringLiteral("doUploadFile api: ") + url + QLatin1Char(' ') +
                   RestClient::withoutQueries(reply->errorString()));
    co_return false;
}
