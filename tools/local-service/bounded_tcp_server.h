#pragma once

#include <QTcpServer>

// Hands connections to the HTTP server, but answers 413 and closes a connection whose request
// announces or brings a body above kBodyLimit: the HTTP server would read it whole into memory,
// signed or not.
class BoundedTcpServer : public QTcpServer
{
    Q_OBJECT
public:
    static constexpr qint64 kBodyLimit = 4 * 1024 * 1024;
    // Room for the request line and headers on top of the body.
    static constexpr qint64 kHeaderAllowance = 64 * 1024;

    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr descriptor) override;
};
