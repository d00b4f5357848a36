#pragma once

#include "app/transfer/lan_request_reader.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <memory>

class QFile;
class QTcpSocket;
class QTimer;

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

    const LanHttpRequest& request() const { return m_reader.request(); }
    QHostAddress peerAddress() const;

    void respond(int status, const QByteArray& body = {}, const QByteArray& contentType = {});
    // 200 with the file's bytes, read from disk as the socket takes them.
    void respondFile(std::unique_ptr<QFile> file);
    // Sends "100 Continue" when the peer waits for it; the body then goes to the sink, which
    // must outlive the connection or the end of the body.
    void receiveBody(LanBodySink* sink);
    // The answer comes after the request handler returned; the body, if any, is drained meanwhile.
    void answerLater();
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
    LanRequestReader m_reader;
    Phase m_phase = Phase::head;
    BodyUse m_use = BodyUse::undecided;
    LanBodySink* m_sink = nullptr;
    bool m_responded = false;
    bool m_continueSent = false;
    bool m_closing = false;
    bool m_ended = false;
    std::unique_ptr<QFile> m_file;
};
