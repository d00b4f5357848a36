#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// A WebDAV server on 127.0.0.1 that answers "METHOD /raw/path" with what the test gave it (else
// 404), writes down each request, and can send a long or endless body as the client takes it.
class ScriptedDavServer : public QTcpServer
{
public:
    struct Seen
    {
        QByteArray method;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray header(const QByteArray& name) const;
    };

    // A body of head, then the filler repeated (its last copy cut) and tail, total bytes in all;
    // a negative total never ends (it stops at kEndlessStop). Sent as the socket drains.
    struct Stream
    {
        QByteArray head;
        QByteArray filler;
        QByteArray tail;
        qint64 total = -1;
        bool declareLength = true;
    };
    static constexpr qint64 kEndlessStop = 256LL * 1024 * 1024;

    // The service address, "http://127.0.0.1:<port>".
    QString start();
    void reply(const QByteArray& route, int status, const QByteArray& body = QByteArray());
    // The whole answer as it goes on the wire, status line and headers included.
    void replyRaw(const QByteArray& route, const QByteArray& answer) { m_replies.insert(route, answer); }
    void replyStreamed(const QByteArray& route, int status, const Stream& stream);
    // Body bytes the server got rid of for the route's last answer; it stops when the client goes.
    qint64 streamedBytes(const QByteArray& route) const { return m_streamed.value(route); }
    bool streamEnded(const QByteArray& route) const { return m_ended.contains(route); }

    QList<Seen> seen;

private:
    void serve(QTcpSocket* socket);
    void stream(QTcpSocket* socket, const QByteArray& route);

    QHash<QByteArray, QByteArray> m_replies;
    QHash<QByteArray, QPair<int, Stream>> m_streams;
    QHash<QByteArray, qint64> m_streamed;
    QSet<QByteArray> m_ended;
};
