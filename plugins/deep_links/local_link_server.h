#pragma once

#include "app/platform/incoming_links.h"

#include <QLocalServer>
#include <QStringList>

// One running Velmora per user takes the links: it listens on a per-user local socket that
// only its own user may open, and a later start hands its link over and ends.
class LocalLinkServer : public IncomingLinks
{
    Q_OBJECT
public:
    static constexpr int kMaxLinkBytes = 2048;

    LocalLinkServer(const QString& scheme, const QStringList& arguments, QObject* parent = nullptr);
    QStringList takePendingLinks() override;
    bool isListening() const { return m_server.isListening(); }

    static QString serverName(const QString& scheme);
    // A link of the scheme among the arguments, or "".
    static QString linkIn(const QString& scheme, const QStringList& arguments);
    static bool isLink(const QString& scheme, const QString& text);
    // Hands the link to a running start; answers whether one took it.
    static bool forwardToRunning(const QString& scheme, const QString& link, int timeoutMs = 1000);

private:
    void deliver(const QString& text);
    void readClient(class QLocalSocket* socket);

    QString m_scheme;
    QLocalServer m_server;
    QStringList m_pending;
    bool m_delivered = false;
};

void registerDeepLinksPlugin(class PluginRegistrar& registrar, QObject* owner, const QString& scheme,
                             const QStringList& arguments);
