#include "app/service/rest_client.h"

#include "app/core/bounded_json.h"
#include "app/core/logger.h"
#include "app/core/time_utils.h"
#include "app/service/reply_deleter.h"
#include "app/service/service_host_state.h"
#include "app/service/service_hosts.h"

#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QCryptographicHash>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <memory>

#include "velmora_build_settings.h"

namespace {
constexpr int kDefaultTimeoutMillis = 15000;
int g_timeoutOverride = 0;

const QByteArray kAppId = QByteArrayLiteral("Velmora");

QString paramText(const nlohmann::ordered_json& value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_null())
        return QString();
    if (value.is_array()) {
        QStringList items;
        for (const auto& item : value)
            items << paramText(item);
        return items.join(QLatin1Char(','));
    }
    return QString::fromStdString(value.dump());
}

bool isSafeHeaderValue(const QByteArray& value)
{
    return !value.contains('\r') && !value.contains('\n') && !value.contains('\0');
}

// The operating-system error that Qt's socket errors stand for, as the message names it.
QString osErrorText(QNetworkReply::NetworkError error)
{
    int code = 0;
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        code = ECONNREFUSED;
        break;
    case QNetworkReply::RemoteHostClosedError:
        code = ECONNRESET;
        break;
    case QNetworkReply::TimeoutError:
        code = ETIMEDOUT;
        break;
    default:
        return QStringLiteral("null");
    }
    return QStringLiteral("OS Error: %1, errno = %2")
        .arg(QString::fromLocal8Bit(std::strerror(code)))
        .arg(code);
}

bool isSocketError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return true;
    default:
        return false;
    }
}
} // namespace

RequestBody RequestBody::json(nlohmann::ordered_json value)
{
    RequestBody body;
    body.m_value = std::move(value);
    return body;
}

RequestBody RequestBody::encoded(QByteArray jsonText)
{
    RequestBody body;
    body.m_encoded = jsonText.isNull() ? QByteArray("") : std::move(jsonText);
    return body;
}

std::optional<QByteArray> RequestBody::bytes(QString* error) const
{
    if (!m_value)
        return m_encoded;
    try {
        return QByteArray::fromStdString(m_value->dump());
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

RestClient::RestClient(const QString& baseUrl)
    : m_baseUrl(baseUrl.isEmpty() ? ServiceHostState::current().selectApiHost() : baseUrl)
{
    const QByteArray timestamp = QByteArray::number(nowMillis());
    m_headers = {
        {QByteArrayLiteral("appid"), kAppId},
        {QByteArrayLiteral("timestamp"), timestamp},
        {QByteArrayLiteral("token"),
         requestToken(QString::fromLatin1(kAppId + BuildSettings::kTokenKeyword + timestamp)).toLatin1()},
        {QByteArrayLiteral("os"), QByteArrayLiteral("windows")},
    };
}

QString RestClient::headerValue(const QByteArray& name) const
{
    for (const auto& header : m_headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(header.second);
    }
    return QString();
}

QNetworkAccessManager& RestClient::network()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setAutoDeleteReplies(false);
    }
    return *manager;
}

QString RestClient::requestToken(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

int RestClient::timeoutMillis()
{
    return g_timeoutOverride > 0 ? g_timeoutOverride : kDefaultTimeoutMillis;
}

void RestClient::setTimeoutMillisForTests(int millis)
{
    g_timeoutOverride = millis;
}

std::optional<QString> RestClient::encodeQuery(const RequestParams& query, QString* error)
{
    if (query.is_null())
        return QString();
    if (!query.is_object()) {
        if (error)
            *error = QStringLiteral("query parameters must be a map");
        return std::nullopt;
    }
    QStringList parts;
    for (auto it = query.begin(); it != query.end(); ++it) {
        const QByteArray key = QUrl::toPercentEncoding(QString::fromStdString(it.key()));
        const QByteArray value = QUrl::toPercentEncoding(paramText(it.value()));
        parts << QString::fromLatin1(key + '=' + value);
    }
    return parts.join(QLatin1Char('&'));
}

QString RestClient::withoutQueries(const QString& text)
{
    static const QRegularExpression query(
        QStringLiteral(R"(([a-zA-Z][a-zA-Z0-9+.-]*://[^\s?#]*)[?#][^\s]*)"));
    QString result = text;
    result.replace(query, QStringLiteral("\\1"));
    return result;
}

QString RestClient::standardReasonPhrase(int status)
{
    switch (status) {
    case 400:
        return QStringLiteral("Bad Request");
    case 401:
        return QStringLiteral("Unauthorized");
    case 403:
        return QStringLiteral("Forbidden");
    case 404:
        return QStringLiteral("Not Found");
    case 405:
        return QStringLiteral("Method Not Allowed");
    case 408:
        return QStringLiteral("Request Timeout");
    case 409:
        return QStringLiteral("Conflict");
    case 410:
        return QStringLiteral("Gone");
    case 413:
        return QStringLiteral("Payload Too Large");
    case 429:
        return QStringLiteral("Too Many Requests");
    case 500:
        return QStringLiteral("Internal Server Error");
    case 501:
        return QStringLiteral("Not Implemented");
    case 502:
        return QStringLiteral("Bad Gateway");
    case 503:
        return QStringLiteral("Service Unavailable");
    case 504:
        return QStringLiteral("Gateway Timeout");
    default:
        return QStringLiteral("HTTP %1").arg(status);
    }
}

QString RestClient::failureMessage(QNetworkReply* reply, bool* gotStatus, int* status)
{
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    *status = statusAttribute.toInt();
    // A 2xx whose body broke off is a failed transfer, not a reply.
    *gotStatus = statusAttribute.isValid() && (*status < 200 || *status > 299);
    if (*gotStatus) {
        // HTTP/2 has no reason phrase; an empty msg would read as success.
        const QString phrase =
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
        return phrase.isEmpty() ? standardReasonPhrase(*status) : phrase;
    }
    // Nobody cancels a request but its time-out, and "Operation canceled" would mislead.
    if (reply->error() == QNetworkReply::OperationCanceledError)
        return QStringLiteral("请求超时");
    const QString description = withoutQueries(reply->errorString());
    if (isSocketError(reply->error())) {
        const QString host = reply->url().host();
        const QHostAddress address(host);
        const QString numeric = address.isNull() ? QStringLiteral("null") : address.toString();
        const QString name = host.isEmpty() ? numeric : host;
        return QStringLiteral("%1 %2(%3) %4").arg(description, name, numeric, osErrorText(reply->error()));
    }
    return description.isEmpty() ? QStringLiteral("未知异常") : description;
}

bool RestClient::mergeHeaders(const RequestParams& headers, QString* error)
{
    if (headers.is_null())
        return true;
    if (!headers.is_object()) {
        *error = QStringLiteral("headers must be a map");
        return false;
    }
    for (auto it = headers.begin(); it != headers.end(); ++it) {
        const QByteArray name = QByteArray::fromStdString(it.key());
        const QByteArray value = paramText(it.value()).toUtf8();
        if (name.isEmpty() || !isSafeHeaderValue(name) || name.contains(':') || !isSafeHeaderValue(value)) {
            *error = QStringLiteral("refused header \"%1\": it holds a line break or NUL")
                         .arg(QString::fromUtf8(name));
            return false;
        }
        bool replaced = false;
        for (auto& header : m_headers) {
            if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
                header.second = value;
                replaced = true;
            }
        }
        if (!replaced)
            m_headers.append({name, value});
    }
    return true;
}

bool RestClient::signsRequestsTo(const QUrl& url) const
{
    return ServiceHosts::isServiceUrl(url);
}

std::optional<QNetworkRequest> RestClient::makeRequest(const QUrl& url, QString* error) const
{
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        if (error)
            *error = QStringLiteral("not a valid http(s) URL: ") + withoutQueries(url.toString());
        return std::nullopt;
    }
    const bool signedHost = signsRequestsTo(url);
    QNetworkRequest request(url);
    for (const auto& header : m_headers) {
        const bool isSigned = header.first == "timestamp" || header.first == "token";
        if (isSigned && !signedHost)
            continue;
        request.setRawHeader(header.first, header.second);
    }
    request.setTransferTimeout(timeoutMillis());
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Signed headers must not follow a redirect to another origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         signedHost ? QNetworkRequest::SameOriginRedirectPolicy
                                    : QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

QCoro::Task<ResponseEnvelope> RestClient::restGet(QString path, RequestParams query, RequestParams headers)
{
    co_return co_await send(QByteArrayLiteral("GET"), RequestBody(), std::move(path), std::move(query),
                            std::move(headers));
}

QCoro::Task<ResponseEnvelope> RestClient::restPost(RequestBody body, QString path, RequestParams query,
                                                   RequestParams headers)
{
    co_return co_await send(QByteArrayLiteral("POST"), std::move(body), std::move(path), std::move(query),
                            std::move(headers));
}

QCoro::Task<ResponseEnvelope> RestClient::send(QByteArray verb, RequestBody body, QString path,
                                               RequestParams query, RequestParams headers)
{
    const QString logWord =
        verb == "GET" ? QStringLiteral("RestClient get:") : QStringLiteral("RestClient post:");
    QString error;
    if (!mergeHeaders(headers, &error))
        co_return ResponseEnvelope::failure(ResponseEnvelope::kLocalFailureCode, error);
    const auto queryText = encodeQuery(query, &error);
    if (!queryText)
        co_return ResponseEnvelope::failure(ResponseEnvelope::kLocalFailureCode, error);
    QUrl url(m_baseUrl + path, QUrl::StrictMode);
    if (!queryText->isEmpty())
        url.setQuery(*queryText, QUrl::StrictMode);
    auto request = makeRequest(url, &error);
    if (!request)
        co_return ResponseEnvelope::failure(ResponseEnvelope::kLocalFailureCode, error);
    std::optional<QByteArray> payload;
    if (verb == "POST") {
        if (!body.isEmpty()) {
            payload = body.bytes(&error);
            if (!payload)
                co_return ResponseEnvelope::failure(ResponseEnvelope::kLocalFailureCode, error);
        }
        request->setHeader(QNetworkRequest::ContentTypeHeader,
                           QByteArrayLiteral("application/json; charset=utf-8"));
    }

    std::unique_ptr<QNetworkReply, ReplyDeleter> reply;
    if (verb == "GET")
        reply.reset(network().get(*request));
    else
        reply.reset(network().post(*request, payload.value_or(QByteArray())));
    co_await reply.get();

    if (reply->error() != QNetworkReply::NoError) {
        bool gotStatus = false;
        int status = 0;
        const QString msg = failureMessage(reply.get(), &gotStatus, &status);
        logMessage(logWord + withoutQueries(m_baseUrl) + QLatin1Char(' ') + path + QLatin1Char('\n') + msg +
                   QLatin1Char('\n') + withoutQueries(reply->errorString()));
        co_return ResponseEnvelope::failure(gotStatus ? status : ResponseEnvelope::kLocalFailureCode, msg);
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) {
        const QString msg = standardReasonPhrase(status);
        logMessage(logWord + withoutQueries(m_baseUrl) + QLatin1Char(' ') + path + QLatin1Char('\n') + msg +
                   QStringLiteral("\nHTTP %1").arg(status));
        co_return ResponseEnvelope::failure(status, msg);
    }

    const QByteArray bytes = reply->readAll();
    QString parseError;
    const auto parsed = parseBoundedJson(bytes, &parseError);
    if (!parsed)
        co_return ResponseEnvelope::failure(ResponseEnvelope::kLocalFailureCode,
                                            QStringLiteral("the reply is not JSON: ") + parseError);
    const nlohmann::ordered_json& json = *parsed;
    if (!json.is_object())
        co_return ResponseEnvelope::failure(ResponseEnvelope::kLocalFailureCode,
                                            QStringLiteral("the reply is not a JSON object"));
    const auto code = json.find("code");
    if (code == json.end() || !code->is_number_integer())
        co_return ResponseEnvelope::failure(ResponseEnvelope::kLocalFailureCode,
                                            QStringLiteral("the reply's \"code\" is not an integer"));
    const auto msg = json.find("msg");
    if (msg == json.end() || !msg->is_string())
        co_return ResponseEnvelope::failure(ResponseEnvelope::kLocalFailureCode,
                                            QStringLiteral("the reply's \"msg\" is not a text"));
    ResponseEnvelope envelope;
    envelope.code = code->get<qint64>();
    envelope.msg = QString::fromStdString(msg->get<std::string>());
    const auto result = json.find("result");
    if (result != json.end())
        envelope.result = *result;
    co_return envelope;
}
