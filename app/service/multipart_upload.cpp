#include "app/service/multipart_upload.h"

#include "app/core/bounded_json.h"
#include "app/core/logger.h"
#include "app/service/reply_deleter.h"

#include <QCoro/QCoroNetworkReply>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <memory>

namespace {
const QString kUnreadableReply = QStringLiteral("上传成功，返回数据有问题。");

template <class T> std::optional<T> resultAs(const nlohmann::ordered_json& value);

template <> std::optional<qint64> resultAs<qint64>(const nlohmann::ordered_json& value)
{
    if (!value.is_number_integer())
        return std::nullopt;
    return value.get<qint64>();
}

template <> std::optional<QString> resultAs<QString>(const nlohmann::ordered_json& value)
{
    if (!value.is_string())
        return std::nullopt;
    return QString::fromStdString(value.get<std::string>());
}

qint64 stampMillis()
{
    // Microseconds divided by 1000 and floored are the milliseconds themselves.
    return QDateTime::currentMSecsSinceEpoch();
}
} // namespace

QString multipartFileName(qint64 stamp, const QString& localPath)
{
    const QString component = QFileInfo(localPath).fileName();
    const qsizetype dot = component.lastIndexOf(QLatin1Char('.'));
    QString extension = dot > 0 ? component.mid(dot) : QString();
    if (component == QLatin1String(".."))
        extension.clear();
    extension.remove(QLatin1Char('\r'));
    extension.remove(QLatin1Char('\n'));
    extension.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    extension.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QString::number(stamp) + extension;
}

int uploadPercent(qint64 sent, qint64 total)
{
    if (total <= 0)
        return 0;
    const qint64 twice = sent * 200;
    const qint64 rounded = twice >= 0 ? (twice + total) / (2 * total) : -((-twice + total) / (2 * total));
    return static_cast<int>(rounded);
}

template <class T>
QCoro::Task<RequestResult<T>> uploadFileMultipart(RestClient client, QString url, QString filePath,
                                                  RequestParams parameters, UploadProgress progress)
{
    using Result = RequestResult<T>;
    const QString fileName = multipartFileName(stampMillis(), filePath);
    QString error;
    if (!client.addHeaders(parameters, &error))
        co_return Result::failure(error);
    auto file = std::make_unique<QFile>(filePath);
    if (!file->open(QIODevice::ReadOnly))
        co_return Result::failure(file->errorString());
    auto request = client.makeRequest(QUrl(url), &error);
    if (!request)
        co_return Result::failure(error);

    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    part.setRawHeader("Content-Disposition",
                      QByteArrayLiteral("form-data; name=\"file\"; filename=\"") + fileName.toUtf8() + '"');
    part.setBodyDevice(file.get());
    file.release()->setParent(form);
    form->append(part);

    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(RestClient::network().post(*request, form));
    form->setParent(reply.get());
    if (progress) {
        QObject::connect(reply.get(), &QNetworkReply::uploadProgress, reply.get(),
                         [progress](qint64 sent, qint64 total) { progress(sent, total); });
    }
    co_await reply.get();

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.toInt();
    const QByteArray body = reply->readAll();
    if (statusAttribute.isValid() && status != 200) {
        logMessage(QStringLiteral("api: ") + RestClient::withoutQueries(url) + QStringLiteral("\nresult: ") +
                   QString::fromUtf8(body));
        QString phrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
        if (phrase.isEmpty())
            phrase = RestClient::standardReasonPhrase(status);
        co_return Result::failure(phrase);
    }
    if (reply->error() != QNetworkReply::NoError) {
        bool gotStatus = false;
        int failedStatus = 0;
        const QString msg = RestClient::failureMessage(reply.get(), &gotStatus, &failedStatus);
        logMessage(QStringLiteral("upload ") + RestClient::withoutQueries(url) + QStringLiteral(" failed: ") +
                   RestClient::withoutQueries(reply->errorString()));
        co_return Result::failure(msg);
    }

    const auto parsed = parseBoundedJson(body);
    if (!parsed || !parsed->is_object())
        co_return Result::failure(kUnreadableReply);
    const auto& json = *parsed;
    const auto code = json.find("code");
    const auto msg = json.find("msg");
    if (code == json.end() || !code->is_number_integer() || msg == json.end() || !msg->is_string())
        co_return Result::failure(kUnreadableReply);
    if (code->get<qint64>() != 200) {
        co_return Result::failure(QString::fromStdString(msg->get<std::string>()));
    }
    const auto result = json.find("result");
    const auto value = result == json.end() ? std::nullopt : resultAs<T>(*result);
    if (!value)
        co_return Result::failure(kUnreadableReply);
    co_return Result::ok(*value);
}

template QCoro::Task<RequestResult<qint64>> uploadFileMultipart<qint64>(RestClient, QString, QString,
                                                                        RequestParams, UploadProgress);
template QCoro::Task<RequestResult<QString>> uploadFileMultipart<QString>(RestClient, QString, QString,
                                                                          RequestParams, UploadProgress);
