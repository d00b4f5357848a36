#include "plugins/deep_links/local_link_server.h"

#include "app/platform/plugin_registrar.h"

#include <QDir>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <unistd.h>

LocalLinkServer::LocalLinkServer(const QString& scheme, const QStringList& arguments, QObject* parent)
    : IncomingLinks(parent), m_scheme(scheme)
{
    const QString link = linkIn(scheme, arguments);
    if (!link.isEmpty())
        m_pending.append(link);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = serverName(scheme);
    if (!m_server.listen(name)) {
        // A socket left by a start that crashed: nobody answers on it, so it is taken over.
        QLocalSocket probe;
        probe.connectToServer(name);
        if (!probe.waitForConnected(200)) {
            QLocalServer::removeServer(name);
            m_server.listen(name);
        }
    }
    connect(&m_server, &QLocalServer::newConnection, this, [this]() {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket]() { readClient(socket); });
            // A client that never finishes its link is dropped.
            QTimer::singleShot(3000, socket, [socket]() { socket->abort(); });
        }
    });
}

QStringList LocalLinkServer::takePendingLinks()
{
    m_delivered = true;
    return std::exchange(m_pending, {});
}

QString LocalLinkServer::serverName(const QString& scheme)
{
    const QString name = scheme + QStringLiteral("-links-") + QString::number(::getuid());
    // The user's runtime folder is theirs alone, so no other user can put a socket in its place.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? name : QDir(runtime).filePath(name);
}

bool LocalLinkServer::isLink(const QString& scheme, const QString& text)
{
    if (text.toUtf8().size() > kMaxLinkBytes)
        return false;
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme().compare(scheme, Qt::CaseInsensitive) == 0;
}

QString LocalLinkServer::linkIn(const QString& scheme, const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument.startsWith(scheme + QLatin1Char(':'), Qt::CaseInsensitive))
            return argument;
    }
    return QString();
}

bool LocalLinkServer::forwardToRunning(const QString& scheme, const QString& link, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName(scheme));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(link.toUtf8().left(kMaxLinkBytes + 1) + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    return true;
}

void LocalLinkServer::readClient(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxLinkBytes + 1) {
            socket->abort();
            Q_EMIT linkRejected();
        }
        return;
    }
    const QByteArray line = socket->readLine(kMaxLinkBytes + 2).trimmed();
    socket->disconnectFromServer();
    deliver(QString::fromUtf8(line));
}

void LocalLinkServer::deliver(const QString& text)
{
    if (!isLink(m_scheme, text)) {
        Q_EMIT linkRejected();
        return;
    }
    if (!m_delivered) {
        m_pending.append(text);
        return;
    }
    Q_EMIT linkReceived(text);
}

void registerDeepLinksPlugin(PluginRegistrar& registrar, QObject* owner, const QString& scheme,
                             const QStringList& arguments)
{
    registrar.provide<IncomingLinks>(new LocalLinkServer(scheme, arguments, owner));
}
