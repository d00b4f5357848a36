#pragma once

#include "app/core/app_environment.h"
#include "app/service/model/response_envelope.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QNetworkRequest>
#include <QPair>
#include <QString>
#include <QUrl>
#include <nlohmann/json.hpp>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// Query parameters and extra headers: a JSON object of name to value. Texts go as they are,
// numbers in decimal, a list as its items joined by ",".
using RequestParams = nlohmann::ordered_json;

// What a POST sends: nothing, a value encoded as JSON (a text becomes a quoted JSON string),
// or a JSON text that is already encoded.
class RequestBody
{
public:
    RequestBody() = default;
    static RequestBody json(nlohmann::ordered_json value);
    static RequestBody encoded(QByteArray jsonText);

    bool isEmpty() const { return !m_value && m_encoded.isNull(); }
    // The bytes on the wire; nullopt with an error when the value cannot be encoded.
    std::optional<QByteArray> bytes(QString* error) const;

private:
    std::optional<nlohmann::ordered_json> m_value;
    QByteArray m_encoded;
};

// The client of the online service: a base URL and the request headers, fixed when the
// client is made, so a client kept for a batch keeps its first "timestamp" and "token".
// Calls never throw: every failure comes back as an envelope with a non-empty msg.
class RestClient
{
public:
    // An empty base URL takes the API host chosen at this moment.
    explicit RestClient(const QString& baseUrl = QString());

    const QString& baseUrl() const { return m_baseUrl; }
    QString headerValue(const QByteArray& name) const;

    QCoro::Task<ResponseEnvelope> restGet(QString path, RequestParams query = RequestParams::object(),
                                          RequestParams headers = RequestParams::object());
    QCoro::Task<ResponseEnvelope> restPost(RequestBody body, QString path,
                                           RequestParams query = RequestParams::object(),
                                           RequestParams headers = RequestParams::object());

    // A request for an absolute URL with this client's headers. "timestamp" and "token" go
    // only to the service's own hosts, never to a peer on the LAN or another origin.
    std::optional<QNetworkRequest> makeRequest(const QUrl& url, QString* error) const;
    bool signsRequestsTo(const QUrl& url) const;
    // Adds or replaces headers of this client (an upload's parameters); false with the reason
    // when a name or value would break the header block.
    bool addHeaders(const RequestParams& headers, QString* error) { return mergeHeaders(headers, error); }

    // One manager for the UI thread; a client holds only its base URL and headers.
    static QNetworkAccessManager& network();
    static QString requestToken(const QString& text);
    static int timeoutMillis();
    // Tests shorten the 15 s limit; 0 restores it.
    static void setTimeoutMillisForTests(int millis);

    // Turns query parameters into a percent-encoded query text ("+" arrives as "+").
    static std::optional<QString> encodeQuery(const RequestParams& query, QString* error);
    // Qt's error texts hold the full URL; logs and messages keep it without its query.
    static QString withoutQueries(const QString& text);
    static QString standardReasonPhrase(int status);
    // The msg of a failed transfer, as the envelope and the download report it.
    static QString failureMessage(QNetworkReply* reply, bool* gotStatus, int* status);

private:
    QCoro::Task<ResponseEnvelope> send(QByteArray verb, RequestBody body, QString path, RequestParams query,
                                       RequestParams headers);
    bool mergeHeaders(const RequestParams& headers, QString* error);

    QString m_baseUrl;
    QList<QPair<QByteArray, QByteArray>> m_headers;
};

inline RestClient createRestClient(const QString& baseUrl = QString())
{
    return RestClient(baseUrl);
}

// The MD5 digest of the text's UTF-8 bytes in lowercase hexadecimal.
inline QString requestToken(const QString& text)
{
    return RestClient::requestToken(text);
}

// What every online feature asks first; nothing is sent.
inline bool isOnline()
{
    return AppEnvironment::isOnline();
}
