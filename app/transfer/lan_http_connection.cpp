#include "app/transfer/lan_http_connection.h"

#include <QFile>
#include <QTcpSocket>
#include <QTimer>

namespace {
constexpr qsizetype kMaxHeadBytes = 64 * 1024;
constexpr int kMaxHeaders = 100;
constexpr qint64 kFileChunk = 256 * 1024;
constexpr qint64 kWriteHighWater = 1024 * 1024;
constexpr qint64 kReadBufferBytes = 256 * 1024;
} // namespace

QByteArray LanHttpRequest::urlPath() const
{
    const qsizetype query = target.indexOf('?');
    return query < 0 ? target : target.left(query);
}

LanHttpConnection::LanHttpConnection(QTcpSocket* socket, int idleMillis, QObject* parent)
    : QObject(parent), m_socket(socket), m_idle(new QTimer(this))
{
    m_socket->setParent(this);
    // A bounded read buffer lets TCP slow the peer down instead of the body piling up in memory.
    m_socket->setReadBufferSize(kReadBufferBytes);
    m_idle->setSingleShot(true);
    m_idle->setInterval(idleMillis);
    connect(m_idle, &QTimer::timeout, this, &LanHttpConnection::abort);
    connect(m_socket, &QTcpSocket::readyRead, this, &LanHttpConnection::onReadyRead);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &LanHttpConnection::onBytesWritten);
    connect(m_socket, &QTcpSocket::disconnected, this, &LanHttpConnection::onDisconnected);
    m_idle->start();
    QTimer::singleShot(0, this, &LanHttpConnection::onReadyRead);
}

LanHttpConnection::~LanHttpConnection()
{
    if (m_phase != Phase::bodyDone)
        abortSink();
}

void LanHttpConnection::abortSink()
{
    if (!m_sink)
        return;
    LanBodySink* sink = m_sink;
    m_sink = nullptr;
    sink->bodyAborted();
}

QHostAddress LanHttpConnection::peerAddress() const
{
    return m_socket->peerAddress();
}

void LanHttpConnection::touch()
{
    m_idle->start();
}

void LanHttpConnection::onReadyRead()
{
    if (m_ended)
        return;
    if (m_socket->bytesAvailable() > 0)
        touch();
    m_buffer.append(m_socket->readAll());
    if (m_phase == Phase::head) {
        if (!parseHead())
            return;
        m_phase = Phase::body;
        if (!m_request.chunked)
            m_remaining = m_request.contentLength;
        Q_EMIT requestReady(this);
        if (m_ended)
            return;
        // A handler that neither answered nor took the body would leave the peer waiting.
        if (!m_responded && m_use == BodyUse::undecided)
            respond(500);
    }
    if (m_phase == Phase::bodyDone)
        m_buffer.clear(); // bytes past the request are not read
    consumeBody();
}

void LanHttpConnection::failHead(int status)
{
    m_phase = Phase::bodyDone;
    m_buffer.clear();
    abortSink();
    m_use = BodyUse::drain;
    respond(status);
}

bool LanHttpConnection::parseHead()
{
    const qsizetype end = m_buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        if (m_buffer.size() > kMaxHeadBytes)
            failHead(431);
        return false;
    }
    if (end > kMaxHeadBytes) {
        failHead(431);
        return false;
    }
    const QList<QByteArray> lines = m_buffer.left(end).split('\n');
    m_buffer.remove(0, end + 4);
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/1.") || requestLine.at(0).isEmpty()) {
        failHead(400);
        return false;
    }
    m_request.method = requestLine.at(0);
    m_request.target = requestLine.at(1);
    if (lines.size() - 1 > kMaxHeaders) {
        failHead(431);
        return false;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).endsWith('\r') ? lines.at(i).chopped(1) : lines.at(i);
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            failHead(400);
            return false;
        }
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (m_request.headers.contains(name) && name == "content-length" &&
            m_request.headers.value(name) != value) {
            failHead(400);
            return false;
        }
        m_request.headers.insert(name, value);
    }
    const QByteArray encoding = m_request.header("transfer-encoding").toLower();
    if (!encoding.isEmpty()) {
        if (encoding != "chunked" || m_request.hasHeader("content-length")) {
            failHead(400);
            return false;
        }
        m_request.chunked = true;
    } else if (m_request.hasHeader("content-length")) {
        bool ok = false;
        const QByteArray text = m_request.header("content-length");
        m_request.contentLength = text.toLongLong(&ok);
        if (!ok || m_request.contentLength < 0 || text.startsWith('+')) {
            failHead(400);
            return false;
        }
    }
    m_request.expectContinue = m_request.header("expect").toLower() == "100-continue";
    return true;
}

void LanHttpConnection::receiveBody(LanBodySink* sink)
{
    m_sink = sink;
    m_use = BodyUse::sink;
    if (m_request.expectContinue && !m_continueSent && m_phase == Phase::body) {
        m_continueSent = true;
        m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
    }
    QTimer::singleShot(0, this, &LanHttpConnection::consumeBody);
}

void LanHttpConnection::deliver(const char* data, qsizetype size)
{
    if (m_use == BodyUse::sink && m_sink && size > 0)
        m_sink->bodyData(data, size);
}

void LanHttpConnection::consumeBody()
{
    if (m_phase != Phase::body || m_use == BodyUse::undecided || m_ended)
        return;
    if (!m_request.chunked) {
        const qint64 take = qMin<qint64>(m_remaining, m_buffer.size());
        deliver(m_buffer.constData(), take);
        m_buffer.remove(0, take);
        m_remaining -= take;
        if (m_remaining == 0)
            finishBody();
        return;
    }
    while (m_phase == Phase::body) {
        if (m_chunkState == 0 || m_chunkState == 2 || m_chunkState == 3) {
            const qsizetype eol = m_buffer.indexOf("\r\n");
            if (eol < 0) {
                if (m_buffer.size() > 4096)
                    failHead(400);
                return;
            }
            const QByteArray line = m_buffer.left(eol);
            m_buffer.remove(0, eol + 2);
            if (m_chunkState == 2) {
                if (!line.isEmpty()) {
                    failHead(400);
                    return;
                }
                m_chunkState = 0;
            } else if (m_chunkState == 0) {
                const qsizetype semi = line.indexOf(';');
                bool ok = false;
                m_remaining = (semi < 0 ? line : line.left(semi)).trimmed().toLongLong(&ok, 16);
                if (!ok || m_remaining < 0) {
                    failHead(400);
                    return;
                }
                m_chunkState = m_remaining == 0 ? 3 : 1;
            } else if (line.isEmpty()) {
                finishBody();
            }
            continue;
        }
        const qint64 take = qMin<qint64>(m_remaining, m_buffer.size());
        deliver(m_buffer.constData(), take);
        m_buffer.remove(0, take);
        m_remaining -= take;
        if (m_remaining > 0)
            return;
        m_chunkState = 2;
    }
}

void LanHttpConnection::finishBody()
{
    m_phase = Phase::bodyDone;
    if (m_use == BodyUse::sink && m_sink) {
        LanBodySink* sink = m_sink;
        m_sink = nullptr;
        sink->bodyEnd(); // may answer at once
    }
    closeWhenDone();
}

void LanHttpConnection::writeHead(int status, const QByteArray& contentType, qint64 length)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    if (!contentType.isEmpty())
        head += "Content-Type: " + contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n";
    m_socket->write(head);
}

void LanHttpConnection::respond(int status, const QByteArray& body, const QByteArray& contentType)
{
    if (m_responded || m_ended)
        return;
    m_responded = true;
    writeHead(status, contentType, body.size());
    m_socket->write(body);
    touch();
    if (m_phase == Phase::body && m_use != BodyUse::sink) {
        m_use = BodyUse::drain;
        // A peer that waits for "100 Continue" sends no body after a final answer.
        if (m_request.expectContinue && !m_continueSent)
            m_phase = Phase::bodyDone;
    }
    if (m_phase == Phase::body)
        QTimer::singleShot(0, this, &LanHttpConnection::consumeBody);
    closeWhenDone();
}

void LanHttpConnection::respondFile(std::unique_ptr<QFile> file)
{
    if (m_responded || m_ended)
        return;
    m_responded = true;
    writeHead(200, "application/octet-stream", file->size());
    m_file = std::move(file);
    if (m_phase == Phase::body)
        m_use = BodyUse::drain;
    pumpFile();
    if (m_phase == Phase::body)
        QTimer::singleShot(0, this, &LanHttpConnection::consumeBody);
}

void LanHttpConnection::pumpFile()
{
    while (m_file && m_socket->bytesToWrite() < kWriteHighWater) {
        const QByteArray chunk = m_file->read(kFileChunk);
        if (chunk.isEmpty()) {
            // The end, or a read error: a short body tells the peer the file did not arrive whole.
            m_file.reset();
            closeWhenDone();
            return;
        }
        m_socket->write(chunk);
    }
}

void LanHttpConnection::onBytesWritten()
{
    touch();
    if (m_file)
        pumpFile();
}

void LanHttpConnection::closeWhenDone()
{
    if (!m_responded || m_file || m_phase != Phase::bodyDone || m_closing || m_ended)
        return;
    m_closing = true;
    m_socket->disconnectFromHost(); // waits for what is still to be written
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        onDisconnected();
}

void LanHttpConnection::onDisconnected()
{
    if (m_ended)
        return;
    m_ended = true;
    m_idle->stop();
    m_file.reset();
    if (m_phase != Phase::bodyDone)
        abortSink();
    Q_EMIT closed();
    deleteLater();
}

void LanHttpConnection::abort()
{
    if (m_ended)
        return;
    m_socket->abort();
    onDisconnected();
}

QByteArray LanHttpConnection::reasonPhrase(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Payload Too Large";
    case 417:
        return "Expectation Failed";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Internal Server Error";
    }
}
