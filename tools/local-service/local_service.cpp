/*
 * Answers HTTP requests from a store and can spoil the answers on purpose. Each request is copied
 * into a ServiceRequest, counted, and then either handled as a control request or checked for its
 * signature and passed to the store. The reply goes through respond, which sends it whole or
 * applies the fault taken for that route. Control requests fill the fault plan, release held
 * bodies and read the counters, and they skip both faults and signatures. The store is held by
 * reference and must outlive the service.
 */
#include "tools/local-service/local_service.h"

#include "app/core/bounded_json.h"

#include <QHttpServerRequest>
#include <QTimer>
#include <utility>

#include "velmora_build_settings.h"

namespace {
using Json = nlohmann::ordered_json;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 413:
        return "Payload Too Large";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    // Keeps the phrase from being empty for a status not listed, since an empty one is a fault of
    // its own.
    default:
        return "Status";
    }
}

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    default:
        return "OTHER";
    }
}

// The service answers under "/api" and at the root, so API hosts ("…/api") and download
// hosts (bare origins) can both point at one instance.
QString routePath(const QString& path)
{
    if (path == QLatin1String("/api"))
        return QStringLiteral("/");
    // Cuts four characters and so keeps the slash: "/api/ping" becomes "/ping". A path such as
    // "/apix" is left alone.
    if (path.startsWith(QLatin1String("/api/")))
        return path.mid(4);
    return path;
}

// Expects a path from routePath, with "/api" already removed.
bool isUnsigned(const QString& path)
{
    return path.startsWith(QLatin1String("/control/")) || path.startsWith(QLatin1String("/download/image")) ||
           path.startsWith(QLatin1String("/download/music")) ||
           path.startsWith(QLatin1String("/Music/FrontCover/"));
}
} // namespace

LocalService::LocalService(ServiceStore& store, QObject* parent) : QAbstractHttpServer(parent), m_store(store)
{
}

void LocalService::missingHandler(const QHttpServerRequest&, QTcpSocket* socket)
{
    writeReply(socket, ServiceReply::httpError(404), "HTTP/1.1 404 Not Found", true, -1);
}

bool LocalService::signatureIsValid(const ServiceRequest& request) const
{
    const QString timestamp = request.header("timestamp");
    // An empty time stamp has to fail here, as the loop would never run for it.
    bool digits = !timestamp.isEmpty();
    for (const QChar c : timestamp)
        digits = digits && c.isDigit();
    // Any time stamp is taken, since a client kept for a batch keeps its first one; the
    // token must belong to it.
    return request.header("appid") == QLatin1String("Velmora") && digits &&
           request.header("token") ==
               ServiceStore::requestToken(QStringLiteral("Velmora") +
                                          QLatin1String(BuildSettings::kTokenKeyword) + timestamp);
}

bool LocalService::handleRequest(const QHttpServerRequest& httpRequest, QTcpSocket* socket)
{
    ServiceRequest request;
    request.method = methodName(httpRequest.method());
    request.path = routePath(httpRequest.url().path());
    // Header names ignore case in HTTP; lower-case keys give the handlers one spelling to look up.
    for (const auto& [name, value] : httpRequest.headers())
        request.headers.insert(name.toLower(), value);
    // Kept encoded until it is split, so a "%26" inside a value is not taken for a separator.
    request.query = QUrlQuery(httpRequest.url().query(QUrl::FullyEncoded));
    request.body = httpRequest.body();

    Json headers = Json::object();
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
        headers[it.key().toStdString()] = it.value().toStdString();
    // Counted before the signature and fault steps, so refused and spoiled requests are included,
    // as are control requests. The path has lost its "/api", so both forms share one counter.
    m_counts[request.path] += 1;
    m_lastHeaders[request.path] = headers;

    // Turns null when the socket is deleted, which matters for answers that are sent after this
    // call has returned.
    QPointer<QTcpSocket> guard(socket);
    if (request.path.startsWith(QLatin1String("/control/"))) {
        // Without the flag the routes do not exist: they tell the last log-in's headers and the
        // codes sent by SMS to any program on this machine.
        respond(guard, m_controlEnabled ? control(request) : ServiceReply::httpError(404), std::nullopt);
        return true;
    }
    // Taken before the signature check, so a refused request also uses up one of a limited fault's
    // turns. Control requests have returned by now, so a fault on "*" cannot block the request
    // that clears it.
    const auto fault = m_faults.take(request.path);
    // The reply is worked out even when the fault will drop or replace it, so what the request
    // changes in the store still takes effect.
    ServiceReply reply;
    if (!isUnsigned(request.path) && !signatureIsValid(request))
        reply = ServiceReply::failure(QStringLiteral("请求签名无效"), 401);
    else
        reply = m_store.handle(request);
    respond(guard, reply, fault);
    return true;
}

// A negative bodyBytes sends the whole body, otherwise only that many bytes, while Content-Length
// gives the full size either way. Without a length the client finds the end of the body by the
// close, so the caller must close the connection.
void LocalService::writeReply(QTcpSocket* socket, const ServiceReply& reply, const QByteArray& statusLine,
                              bool withLength, qsizetype bodyBytes)
{
    QByteArray head = statusLine + "\r\nContent-Type: " + reply.contentType + "\r\n";
    if (withLength)
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    else
        head += "Connection: close\r\n";
    head += "\r\n";
    socket->write(head);
    socket->write(bodyBytes < 0 ? reply.body : reply.body.left(bodyBytes));
    socket->flush();
}

void LocalService::respond(QPointer<QTcpSocket> socket, const ServiceReply& reply,
                           const std::optional<Fault>& fault)
{
    if (!socket)
        return;
    const QByteArray standardLine =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status);
    if (!fault) {
        writeReply(socket, reply, standardLine, true, -1);
        return;
    }
    switch (fault->mode) {
    // The socket stays open and silent, so the client has to run into its own timeout.
    case Fault::Mode::hang:
        return;
    case Fault::Mode::slow:
        // The socket is the timer's context, so the call is dropped if the socket is destroyed
        // first. Reply and status line are captured by copy, because the references end with this
        // call.
        QTimer::singleShot(fault->arg, socket, [socket, reply, standardLine]() {
            if (socket)
                writeReply(socket, reply, standardLine, true, -1);
        });
        return;
    // For a body of 101 bytes, 101 are announced and 50 sent. disconnectFromHost still delivers
    // what was written, unlike abort.
    case Fault::Mode::cut:
        writeReply(socket, reply, standardLine, true, reply.body.size() / 2);
        socket->disconnectFromHost();
        return;
    case Fault::Mode::hold: {
        // A client then surely reads part of the body before the rest: the test releases it.
        const qsizetype half = reply.body.size() / 2;
        writeReply(socket, reply, standardLine, true, half);
        // Keeps the rest with its socket until "/control/release" writes it.
        m_held.append({socket, reply.body.mid(half)});
        return;
    }
    case Fault::Mode::noLength:
        writeReply(socket, reply, standardLine, false, -1);
        socket->disconnectFromHost();
        return;
    // The store's own reply is discarded for an error reply with the fault's status.
    case Fault::Mode::status:
        writeReply(socket, ServiceReply::httpError(fault->arg),
                   "HTTP/1.1 " + QByteArray::number(fault->arg) + ' ' + reasonPhrase(fault->arg), true, -1);
        return;
    // The space after the number stays, since the status line needs it even before an empty
    // reason.
    case Fault::Mode::statusNoReason:
        writeReply(socket, ServiceReply::httpError(fault->arg),
                   "HTTP/1.1 " + QByteArray::number(fault->arg) + ' ', true, -1);
        return;
    case Fault::Mode::body: {
        ServiceReply raw;
        raw.body = fault->text.toUtf8();
        writeReply(socket, raw, "HTTP/1.1 200 OK", true, -1);
        return;
    }
    case Fault::Mode::html: {
        ServiceReply raw;
        raw.contentType = QByteArrayLiteral("text/html; charset=utf-8");
        raw.body = fault->text.toUtf8();
        writeReply(socket, raw, "HTTP/1.1 200 OK", true, -1);
        return;
    }
    case Fault::Mode::brokenJson: {
        ServiceReply raw;
        // The array and object are left open, while the length is right, so only the JSON parser
        // fails and not the HTTP exchange.
        raw.body = QByteArrayLiteral("{\"code\":200,\"msg\":\"\",\"result\":[1,2");
        writeReply(socket, raw, "HTTP/1.1 200 OK", true, -1);
        return;
    }
    case Fault::Mode::close:
        // Drops the connection at once, without writing anything.
        socket->abort();
        return;
    }
}

// Chooses by path alone, whatever the method. A control path not known here goes on to the store.
ServiceReply LocalService::control(const ServiceRequest& request)
{
    QString error;
    const auto parsed =
        request.body.isEmpty() ? std::optional<Json>(Json::object()) : parseBoundedJson(request.body, &error);
    if (!parsed)
        return ServiceReply::failure(error);
    const Json& body = *parsed;
    // A missing key and a value that is not a string both read as empty.
    auto textOf = [&body](const char* key) {
        const auto it = body.find(key);
        return it != body.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                   : QString();
    };
    if (request.path == QLatin1String("/control/fault")) {
        // A fault that cannot be parsed leaves the plan as it was.
        const auto fault = Fault::parse(textOf("fault"), &error);
        if (!fault)
            return ServiceReply::failure(error);
        m_faults.set(textOf("route"), *fault);
        return ServiceReply::envelope(Json("ok"));
    }
    if (request.path == QLatin1String("/control/release")) {
        // Empties the list before writing, so a second release does not send the same bytes again.
        const auto held = std::exchange(m_held, {});
        for (const auto& [socket, rest] : held) {
            if (socket) {
                socket->write(rest);
                socket->flush();
            }
        }
        // Counts all the held entries, including those whose client has already gone.
        return ServiceReply::envelope(Json(static_cast<int>(held.size())));
    }
    if (request.path == QLatin1String("/control/clear-faults")) {
        m_faults.clear();
        return ServiceReply::envelope(Json("ok"));
    }
    if (request.path == QLatin1String("/control/config"))
        return ServiceReply::envelope(m_store.putConfig(textOf("key"), textOf("value")));
    if (request.path == QLatin1String("/control/catalogue")) {
        const Json record = m_store.changeCatalogue(body, &error);
        // The error text decides the outcome, not the record.
        return error.isEmpty() ? ServiceReply::envelope(record) : ServiceReply::failure(error);
    }
    if (request.path == QLatin1String("/control/statistics"))
        return ServiceReply::envelope(m_store.statisticsBodies());
    if (request.path == QLatin1String("/control/hosts")) {
        m_store.setHosts(body);
        return ServiceReply::envelope(Json("ok"));
    }
    if (request.path == QLatin1String("/control/stats")) {
        // The request being answered is already in these counts, since it was counted on arrival.
        Json counts = Json::object();
        for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it)
            counts[it.key().toStdString()] = it.value();
        Json headers = Json::object();
        for (auto it = m_lastHeaders.cbegin(); it != m_lastHeaders.cend(); ++it)
            headers[it.key().toStdString()] = it.value();
        Json result;
        result["counts"] = counts;
        result["lastHeaders"] = headers;
        return ServiceReply::envelope(result);
    }
    return m_store.handle(request);
}
