#include "tools/local-service/bounded_tcp_server.h"

#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace {
constexpr int kLingerMillis = 2000;

// The Content-Length of the request at the start of the buffer, or -1 before its headers are in.
qint64 announcedLength(const QByteArray& buffered)
{
    const qsizetype end = buffered.indexOf("\r\n\r\n");
    if (end < 0)
        return -1;
    const QList<QByteArray> lines = buffered.left(end).split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length") {
            bool ok = false;
            const qint64 length = line.mid(colon + 1).trimmed().toLongLong(&ok);
            return ok ? length : -1;
        }
    }
    return 0;
}

void refuse(QTcpSocket* socket)
{
    // The HTTP server's handler, next in line for this very signal, must not parse the request.
    QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
    const QByteArray body = QByteArrayLiteral("{\"code\":413,\"msg\":\"请求内容过大\",\"result\":null}");
    socket->write("HTTP/1.1 413 Payload Too Large\r\nContent-Type: application/json; charset=utf-8\r\n"
                  "Content-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->flush();
    // What still comes is dropped unread for a moment, so the client reads the answer before the
    // close; closing on unread bytes would reset the connection and lose it.
    socket->readAll();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket]() { socket->readAll(); });
    QTimer::singleShot(kLingerMillis, socket, [socket]() { socket->abort(); });
}
} // namespace

void BoundedTcpServer::incomingConnection(qintptr descriptor)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // Connected before the HTTP server's own handler, so it sees each chunk first. The server
    // takes what arrived each time, so the bytes of a request are counted here until its answer
    // is written.
    auto received = std::make_shared<qint64>(0);
    connect(socket, &QTcpSocket::bytesWritten, this, [received]() { *received = 0; });
    connect(socket, &QTcpSocket::readyRead, this, [socket, received]() {
        const qint64 available = socket->bytesAvailable();
        *received += available;
        // Only the first chunk of a request starts with its headers.
        const qint64 length = *received == available
                                  ? announcedLength(socket->peek(qMin<qint64>(available, kHeaderAllowance)))
                                  : -1;
        if (length > kBodyLimit || *received > kBodyLimit + kHeaderAllowance)
            refuse(socket);
    });
    addPendingConnection(socket);
}
