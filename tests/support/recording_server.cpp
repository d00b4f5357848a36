#include "tests/support/recording_server.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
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
    default:
        return "OTHER";
    }
}
} // namespace

QByteArray RecordingServer::Request::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

bool RecordingServer::Request::hasHeader(const QByteArray& name) const
{
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

RecordingServer::RecordingServer(QObject* parent) : QAbstractHttpServer(parent) {}

QString RecordingServer::start()
{
    auto* tcp = new QTcpServer(this);
    if (!tcp->listen(QHostAddress::LocalHost, 0))
        return QString();
    bind(tcp);
    m_url = QStringLiteral("http://127.0.0.1:%1").arg(tcp->serverPort());
    return m_url;
}

void RecordingServer::setReply(const QByteArray& method, const QString& path, const QByteArray& body)
{
    m_replies.insert(QString::fromLatin1(method) + QLatin1Char(' ') + path, body);
}

void RecordingServer::setRawReply(const QByteArray& method, const QString& path, const QByteArray& response)
{
    m_rawReplies.insert(QString::fromLatin1(method) + QLatin1Char(' ') + path, response);
}

bool RecordingServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    Request seen;
    seen.method = methodName(request.method());
    seen.path = request.url().path();
    seen.rawQuery = request.url().query(QUrl::FullyEncoded).toLatin1();
    seen.headers = request.headers();
    seen.body = request.body();
    requests.append(seen);
    const QString route = QString::fromLatin1(seen.method) + QLatin1Char(' ') + seen.path;
    if (m_rawReplies.contains(route)) {
        socket->write(m_rawReplies.value(route));
        socket->flush();
        return true;
    }
    const QByteArray body = m_replies.value(QString::fromLatin1(seen.method) + QLatin1Char(' ') + seen.path,
                                            QByteArrayLiteral("{\"code\":200,\"msg\":\"\",\"result\":null}"));
    makeResponder(request, socket).write(body, QByteArrayLiteral("application/json"));
    return true;
}

void RecordingServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}
