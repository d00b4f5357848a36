#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

// An HTTP server inside the test that writes down every request exactly as it arrived and
// answers each route with the reply the test gave it (else an empty success envelope).
class RecordingServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray method;
        QString path;
        // The query as it came on the wire, still percent-encoded.
        QByteArray rawQuery;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        QByteArray header(const QByteArray& name) const;
        bool hasHeader(const QByteArray& name) const;
    };

    explicit RecordingServer(QObject* parent = nullptr);

    // Listens on 127.0.0.1; answers "http://127.0.0.1:N".
    QString start();
    QString url() const { return m_url; }

    // The body of the reply to "METHOD /path" (the path as requested, without the query).
    void setReply(const QByteArray& method, const QString& path, const QByteArray& body);
    // Bytes written to the socket as they are (a redirect, a status of its own).
    void setRawReply(const QByteArray& method, const QString& path, const QByteArray& response);
    QList<Request> requests;

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    QHash<QString, QByteArray> m_replies;
    QHash<QString, QByteArray> m_rawReplies;
    QString m_url;
};
