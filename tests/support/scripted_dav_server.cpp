/*
 * Answers HTTP requests on loopback from two tables keyed by method and path, one of ready answers
 * and one of streams. serve() gathers a connection's bytes until a request is whole, records it in
 * seen, then writes the ready answer or hands the socket to stream(). A streamed body goes out in
 * pieces, each round started by the socket reporting bytes written, so a slow client holds the
 * server back.
 */
#include "tests/support/scripted_dav_server.h"

#include <QTcpSocket>
#include <memory>

namespace {
// Used twice: more body is queued only while the socket holds less than this, and filler is
// repeated to at least this size before it is cut.
constexpr qint64 kPiece = 256 * 1024;
}

QByteArray ScriptedDavServer::Seen::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

QString ScriptedDavServer::start()
{
    // Port 0 lets the system choose a free port, so the address can be built only after listen().
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this]() {
        while (QTcpSocket* socket = nextPendingConnection())
            serve(socket);
    });
    return QStringLiteral("http://127.0.0.1:%1").arg(serverPort());
}

void ScriptedDavServer::reply(const QByteArray& route, int status, const QByteArray& body)
{
    // Shares its table with replyRaw(), so the later call for a route replaces the earlier one.
    m_replies.insert(route, "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " +
                                QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

void ScriptedDavServer::replyStreamed(const QByteArray& route, int status, const Stream& stream)
{
    m_streams.insert(route, {status, stream});
}

void ScriptedDavServer::serve(QTcpSocket* socket)
{
    // A request may arrive over several readyRead signals; the shared buffer keeps the earlier
    // parts between them.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer]() {
        *buffer += socket->readAll();
        const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QList<QByteArray> lines = buffer->left(headEnd).split('\n');
        Seen request;
        const QList<QByteArray> first = lines.first().trimmed().split(' ');
        request.method = first.value(0);
        // The target stays as sent, query and percent-encoding included, so a route must be given
        // in that form to match.
        request.path = first.value(1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            const QByteArray name = lines[i].left(colon).trimmed();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("content-length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
        }
        // The 4 is the blank line's "\r\n\r\n": a head ending at 100 with a length of 20 needs 124
        // bytes. Until then nothing is recorded, and the head is parsed again on the next signal.
        if (buffer->size() < headEnd + 4 + length)
            return;
        buffer->clear();
        seen.append(request);
        const QByteArray route = request.method + ' ' + request.path;
        // A stream wins over a ready answer set for the same route.
        if (m_streams.contains(route)) {
            stream(socket, route);
            return;
        }
        socket->write(m_replies.value(
            route, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
        socket->disconnectFromHost();
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

void ScriptedDavServer::stream(QTcpSocket* socket, const QByteArray& route)
{
    const auto [status, body] = m_streams.value(route);
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/xml\r\n";
    if (body.declareLength && body.total >= 0)
        head += "Content-Length: " + QByteArray::number(body.total) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    // Both records describe the route's latest answer, so a repeated request starts them afresh.
    m_streamed[route] = 0;
    m_ended.remove(route);
    const qint64 headBytes = head.size();
    const qint64 end = body.total >= 0 ? body.total : kEndlessStop;
    auto queued = std::make_shared<qint64>(0); // body bytes handed to the socket
    auto written = std::make_shared<qint64>(0);
    const auto pump = [this, socket, route, body, end, queued]() {
        while (*queued < end && socket->state() == QAbstractSocket::ConnectedState &&
               socket->bytesToWrite() < kPiece) {
            QByteArray piece;
            if (*queued < body.head.size()) {
                piece = body.head.mid(*queued);
            } else {
                // With a total of 1000, a head of 100 and a tail of 50, filler covers offsets 100
                // to 949 and the tail starts at 950. An endless body has no tail.
                const qint64 fillEnd = body.total >= 0 ? end - body.tail.size() : end;
                if (*queued < fillEnd) {
                    while (piece.size() < kPiece)
                        piece += body.filler;
                    piece.truncate(qMin<qint64>(piece.size(), fillEnd - *queued));
                } else {
                    piece = body.tail.mid(*queued - fillEnd);
                }
            }
            if (piece.isEmpty())
                break;
            socket->write(piece);
            *queued += piece.size();
        }
        // The end counts as reached once the last byte is queued, not when the client has it;
        // disconnectFromHost() still sends what is waiting.
        if (*queued >= end && socket->state() == QAbstractSocket::ConnectedState) {
            m_ended.insert(route);
            socket->disconnectFromHost();
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, [this, route, headBytes, written, pump](qint64 bytes) {
        *written += bytes;
        // The socket counts the header bytes too, so they are taken off; while only part of the
        // header is out the result is held at 0.
        m_streamed[route] = qMax<qint64>(0, *written - headBytes);
        pump();
    });
    // The first round has to be started by hand; later ones follow from bytesWritten.
    pump();
}
