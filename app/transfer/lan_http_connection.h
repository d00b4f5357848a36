#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <memory>

class QFile;
class QTcpSocket;
class QTimer;

struct LanHttpRequest
{
    QByteArray method;
    QByteArray target;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    qint64 contentLength = 0;
    bool chunked = false;
    bool expectContinue = false;

    bool hasHeader(const QByteArray& lowerName) const { return headers.contains(lowerName); }
    QByteArray header(const QByteArray& lowerName) const { return headers.value(lowerName); }
    // The target without its query.
    QByteArray urlPath() const;
};

// Where a request body goes while it arrives.
class LanBodySink
{
public:
    virtual ~LanBodySink() = default;
    virtual void bodyData(const char* data, qsizetype size) = 0;
    virtual void bodyEnd() = 0;
    // The connection went before the body's end.
    virtual void bodyAborted() = 0;
};

// One HTTP/1.1 exchange on an accepted socket: reads the request line and headers, then the
// body by Content-Length or chunked, writes one answer and closes. An answer given before the
// body was read still lets the body drain, so the peer reads the answer and not a reset.
class LanHttpConnection : public QObject
{
    Q_OBJECT
public:
    LanHttpConnection(QTcpSocket* socket, int idleMillis, QObject* parent = nullptr);
    ~LanHttpConnection() override;

    const LanHttpRequest& request() const { return m_request; }
    QHostAddress peerAddress() const;

    void respond(int status, const QByteArray& body = {}, const QByteArray& contentType = {});
    // 200 with the file's bytes, read from disk as the socket takes them.
    void respondFile(std::unique_ptr<QFile> file);
    // Sends "100 Continue" when the peer waits for it; the body then goes to the sink, which
    // must outlive the connection or the end of the body.
    void receiveBody(LanBodySink* sink);
    // Drops the connection at once (the server stops).
    void abort();

    static QByteArray reasonPhrase(int status);

Q_SIGNALS:
    void requestReady(LanHttpConnection* connection);
    void closed();

private:
    enum class Phase
    {
        head,
        body,
        bodyDone
    };
    enum class BodyUse
    {
        undecided,
        sink,
        drain
    };
    void onReadyRead();
    void onBytesWritten();
    void onDisconnected();
    bool parseHead();
    void consumeBody();
    void deliver(const char* data, qsizetype size);
    void finishBody();
    // Tells the sink, once, that its body will not end.
    void abortSink();
    void writeHead(int status, const QByteArray& contentType, qint64 length);
    void pumpFile();
    void closeWhenDone();
    void failHead(int status);
    void touch();

    QTcpSocket* m_socket = nullptr;
    QTimer* m_idle = nullptr;
    LanHttpRequest m_request;
    QByteArray m_buffer;
    Phase m_phase = Phase::head;
    BodyUse m_use = BodyUse::undecided;
    LanBodySink* m_sink = nullptr;
    qint64 m_remaining = 0; // body bytes left (length) or of the current chunk
    int m_chunkState = 0;   // 0 size line, 1 data, 2 CR LF after data, 3 trailer
    bool m_responded = false;
    bool m_continueSent = false;
    bool m_closing = false;
    bool m_ended = false;
    std::unique_ptr<QFile> m_file;
};
