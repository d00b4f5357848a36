#include "app/service/file_download.h"

#include "app/core/files.h"
#include "app/core/logger.h"
#include "app/core/time_utils.h"
#include "app/service/host_list.h"
#include "app/service/reply_deleter.h"
#include "app/service/service_host_state.h"

#include <QCoro/QCoroNetworkReply>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryFile>
#include <filesystem>
#include <memory>

namespace {
const QString kNoLengthMessage = QStringLiteral("无法获取文件大小，下载失败!");

QStringList& downloaded()
{
    return ServiceHostState::current().downloadedFiles();
}

bool isSuccessStatus(int status)
{
    return status >= 200 && status <= 299;
}

bool isRedirectStatus(int status)
{
    return status >= 300 && status <= 399;
}

// A service's envelope or an error page, never the image or song that was asked for.
bool isTextReply(const QVariant& contentType)
{
    const QString type = contentType.toString().section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    return type == QLatin1String("application/json") || type.endsWith(QLatin1String("+json")) ||
           type == QLatin1String("text/json") || type == QLatin1String("text/html") ||
           type == QLatin1String("application/xhtml+xml");
}
} // namespace

const QStringList& DownloadedFiles::list()
{
    return downloaded();
}

void DownloadedFiles::deleteAll()
{
    for (const QString& path : downloaded())
        deleteFileQuietly(path);
    downloaded().clear();
}

QCoro::Task<RequestResult<QString>> downloadFile(QString url, QString targetPath, DownloadOptions options)
{
    RestClient client;
    co_return co_await downloadFile(client, std::move(url), std::move(targetPath), std::move(options));
}

QCoro::Task<RequestResult<QString>> downloadFile(RestClient& client, QString url, QString targetPath,
                                                 DownloadOptions options)
{
    const QString shownUrl = RestClient::withoutQueries(url);
    auto fail = [&](const QString& message, bool recordSpeed) {
        logMessage(QStringLiteral("downloadFile ") + shownUrl + QLatin1Char(' ') + message);
        if (recordSpeed)
            HostList::recordHostSpeed(url, 0);
        return RequestResult<QString>::failure(message);
    };

    // A URL that cannot be asked touches nothing on disk.
    QString error;
    auto request = client.makeRequest(QUrl(url, QUrl::StrictMode), &error);
    if (!request) {
        logMessage(QStringLiteral("rest client download ") + error);
        co_return fail(error, false);
    }

    const QFileInfo target(targetPath);
    if (!QDir().mkpath(target.absolutePath()))
        co_return fail(QStringLiteral("cannot create the folder ") + target.absolutePath(), true);
    const qint64 start = nowMillis();

    QTemporaryFile part(target.absoluteFilePath() + QStringLiteral(".XXXXXX.part"));
    part.setAutoRemove(true);
    if (!part.open())
        co_return fail(part.errorString(), true);
    part.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);

    // Compressed bytes would not add up to the announced length.
    request->setRawHeader(QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity"));

    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(RestClient::network().get(*request));
    QNetworkReply* const raw = reply.get();
    qint64 received = 0;
    qint64 expected = -1;
    bool noLength = false;
    bool badStatus = false;
    QString textReply;
    QString writeError;
    bool cancelled = false;
    // Handlers never abort inline: the coroutine resumes on finished and must not do so
    // from inside one of them.
    auto abortLater = [raw]() {
        QMetaObject::invokeMethod(
            raw,
            [raw]() {
                if (raw->isRunning())
                    raw->abort();
            },
            Qt::QueuedConnection);
    };
    QObject connections;

    QObject::connect(raw, &QNetworkReply::metaDataChanged, &connections, [&]() {
        const QVariant statusValue = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!statusValue.isValid())
            return;
        const int status = statusValue.toInt();
        if (isRedirectStatus(status))
            return;
        if (!isSuccessStatus(status)) {
            badStatus = true;
            abortLater();
            return;
        }
        const QVariant contentType = raw->header(QNetworkRequest::ContentTypeHeader);
        if (isTextReply(contentType)) {
            textReply = contentType.toString();
            abortLater();
            return;
        }
        const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
        if (!length.isValid()) {
            if (!noLength) {
                noLength = true;
                abortLater();
            }
            return;
        }
        expected = length.toLongLong();
    });
    auto takeBytes = [&]() {
        if (noLength || badStatus || !textReply.isEmpty() || !writeError.isEmpty() || cancelled ||
            !raw->isOpen())
            return;
        const QByteArray bytes = raw->readAll();
        if (bytes.isEmpty())
            return;
        if (part.write(bytes) != bytes.size()) {
            writeError = part.errorString();
            abortLater();
            return;
        }
        received += bytes.size();
        if (expected >= 0 && received != expected && options.onProgress)
            options.onProgress(received, expected);
    };
    QObject::connect(raw, &QNetworkReply::readyRead, &connections, takeBytes);
    if (options.cancelToken) {
        QObject::connect(options.cancelToken.data(), &DownloadCancelToken::cancelled, &connections, [&]() {
            cancelled = true;
            abortLater();
        });
        cancelled = options.cancelToken->isCancelled();
        if (cancelled)
            abortLater();
    }

    co_await raw;
    takeBytes();
    QObject::disconnect(raw, nullptr, &connections, nullptr);

    // Neither a cancel nor a missing length says anything about the host's speed.
    if (cancelled)
        co_return fail(kDownloadCancelledMessage, false);
    if (noLength)
        co_return fail(kNoLengthMessage, false);
    if (!writeError.isEmpty())
        co_return fail(writeError, true);
    if (!textReply.isEmpty())
        co_return fail(QStringLiteral("下载失败：服务器返回的不是文件 (") + textReply + QLatin1Char(')'),
                       true);
    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (raw->error() != QNetworkReply::NoError || badStatus || !isSuccessStatus(status)) {
        bool gotStatus = false;
        int replyStatus = 0;
        QString message = RestClient::failureMessage(raw, &gotStatus, &replyStatus);
        if (gotStatus)
            message = QStringLiteral("HTTP %1 %2").arg(replyStatus).arg(message);
        co_return fail(message, true);
    }
    if (expected < 0)
        co_return fail(kNoLengthMessage, false);
    if (received != expected)
        co_return fail(QStringLiteral("文件不完整：收到 %1 字节，应为 %2 字节").arg(received).arg(expected),
                       true);
    if (options.expectedSize > 0 && received != options.expectedSize)
        co_return fail(QStringLiteral("文件大小不符：收到 %1 字节，应为 %2 字节")
                           .arg(received)
                           .arg(options.expectedSize),
                       true);
    if (!part.flush())
        co_return fail(part.errorString(), true);
    part.close();

    std::error_code renameError;
    std::filesystem::rename(std::filesystem::path(part.fileName().toStdU16String()),
                            std::filesystem::path(target.absoluteFilePath().toStdU16String()), renameError);
    if (renameError)
        co_return fail(QString::fromStdString(renameError.message()), true);
    part.setAutoRemove(false);

    if (options.keepInCacheList)
        downloaded().append(targetPath);
    const qint64 elapsed = nowMillis() - start;
    if (elapsed > 0)
        HostList::recordHostSpeed(url,
                                  static_cast<double>(expected) / (static_cast<double>(elapsed) * 1.024));
    co_return RequestResult<QString>::ok(targetPath);
}
