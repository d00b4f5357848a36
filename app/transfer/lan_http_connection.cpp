/*
 * Runs one request and its answer over a socket, driven by the socket's signals. Incoming bytes go
 * through m_reader; once the head is complete, requestReady lets a handler answer, take the body
 * with a sink, or announce a later answer. The body then flows to the sink or is dropped, while
 * the answer is written independently. Whichever of the two finishes last closes the socket
 * through closeWhenDone, and onDisconnected ends the object. m_ended makes every later event a
 * no-op.
 */
#include "app/transfer/lan_http_connection.h"

#include <QFile>
#include <QTcpSocket>
#include <QTimer>

namespace {
constexpr qint64 kFileChunk = 256 * 1024;
// pumpFile stops once this much is queued. With an empty queue it writes four chunks of 256 KiB,
// then waits for bytesWritten; the queue can pass the mark by less than one chunk.
constexpr qint64 kWriteHighWater = 1024 * 1024;
constexpr qint64 kReadBufferBytes = 256 * 1024;
} // namespace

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
    // Started at once, so a peer that connects and sends nothing is dropped too; touch() restarts
    // it on traffic in either direction.
    m_idle->start();
    // Bytes that came before readyRead was connected raise no new signal. The call is deferred so
    // that the creator can connect to requestReady first.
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
    // Cleared before the call, so a sink that calls back into this object cannot be told twice.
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
    m_reader.append(m_socket->readAll());
    if (m_phase == Phase::head) {
        const LanRequestReader::Step step = m_reader.readHead();
        if (step == LanRequestReader::Step::needMore)
            return;
        if (step == LanRequestReader::Step::failed) {
            failHead(m_reader.failureStatus());
            return;
        }
        // Set before the signal, because the handler may answer or take the body inside it, and
        // those calls act on the phase. Body bytes that arrived with the head stay in m_reader for
        // consumeBody below.
        m_phase = Phase::body;
        Q_EMIT requestReady(this);
        if (m_ended)
            return;
        // A handler that neither answered nor took the body would leave the peer waiting.
        if (!m_responded && m_use == BodyUse::undecided)
            respond(500);
    }
    if (m_phase == Phase::bodyDone)
        m_reader.discard(); // bytes past the request are not read
    consumeBody();
}

void LanHttpConnection::failHead(int status)
{
    // Also reached from consumeBody for a malformed body. The rest of the input counts as
    // finished, so respond() can close as soon as the answer is written.
    m_phase = Phase::bodyDone;
    m_reader.discard();
    abortSink();
    m_use = BodyUse::drain;
    respond(status);
}

void LanHttpConnection::receiveBody(LanBodySink* sink)
{
    m_sink = sink;
    m_use = BodyUse::sink;
    if (m_reader.request().expectContinue && !m_continueSent && m_phase == Phase::body) {
        m_continueSent = true;
        m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
    }
    // Body bytes may already sit in m_reader with no further readyRead to come; this call fetches
    // them after the caller has returned.
    QTimer::singleShot(0, this, &LanHttpConnection::consumeBody);
}

void LanHttpConnection::deliver(const char* data, qsizetype size)
{
    if (m_use == BodyUse::sink && m_sink && size > 0)
        m_sink->bodyData(data, size);
}

void LanHttpConnection::consumeBody()
{
    // While the use is undecided the bytes stay in the reader, so none are lost before a sink is
    // set.
    if (m_phase != Phase::body || m_use == BodyUse::undecided || m_ended)
        return;
    const LanRequestReader::Step step =
        m_reader.readBody([this](const char* data, qsizetype size) { deliver(data, size); });
    // The sink runs inside readBody and may call back into this object, so the phase is checked
    // again.
    if (step == LanRequestReader::Step::failed)
        failHead(400);
    else if (step == LanRequestReader::Step::ready && m_phase == Phase::body)
        finishBody();
}

void LanHttpConnection::finishBody()
{
    // Set before bodyEnd(), so that an answer given there can close the connection. If the sink
    // answers later, closeWhenDone returns here and respond() calls it again.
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
    // The first answer wins; later ones are ignored.
    if (m_responded || m_ended)
        return;
    m_responded = true;
    writeHead(status, contentType, body.size());
    m_socket->write(body);
    touch();
    // With a sink, the body keeps going to it even after the answer; otherwise the rest is read
    // and dropped.
    if (m_phase == Phase::body && m_use != BodyUse::sink) {
        m_use = BodyUse::drain;
        // A peer that waits for "100 Continue" sends no body after a final answer.
        if (m_reader.request().expectContinue && !m_continueSent)
            m_phase = Phase::bodyDone;
    }
    if (m_phase == Phase::body)
        QTimer::singleShot(0, this, &LanHttpConnection::consumeBody);
    closeWhenDone();
}

void LanHttpConnection::answerLater()
{
    // Leaving the undecided state also keeps onReadyRead from answering 500 when the handler
    // returns.
    if (m_use == BodyUse::undecided)
        m_use = BodyUse::drain;
}

void LanHttpConnection::respondFile(std::unique_ptr<QFile> file)
{
    if (m_responded || m_ended)
        return;
    m_responded = true;
    // The file must already be open for reading: nothing here opens it, and its size now becomes
    // the promised Content-Length.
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
    // Called after each step that may be the last: the answer written, the file handed over, the
    // body read. Closing with unread input could make TCP send a reset that costs the peer the
    // answer.
    if (!m_responded || m_file || m_phase != Phase::bodyDone || m_closing || m_ended)
        return;
    m_closing = true;
    m_socket->disconnectFromHost(); // waits for what is still to be written
    // A socket that is already unconnected sends no further disconnected signal, so the end is
    // handled here.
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
    // Deferred, since this often runs inside a signal of the socket, which is a child of this
    // object.
    deleteLater();
}

void LanHttpConnection::abort()
{
    if (m_ended)
        return;
    m_socket->abort();
    // abort() may already have come here through the disconnected signal; m_ended makes the second
    // call harmless.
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
    // A status without its own case is sent with this phrase, so a new status needs a case above.
    default:
        return "Internal Server Error";
    }
}
