#pragma once

#include "app/core/base_controller.h"
#include "app/service/request_result.h"
#include "app/transfer/model/lan_log_entry.h"
#include "app/transfer/model/remote_entry.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class LanHttpConnection;
class QTcpServer;

// The LAN transfer between two copies of the app: a server on the data folder for the other
// device, and a client that downloads from or sends to another device's server.
class LanTransferController : public BaseController
{
    Q_OBJECT
    Q_PROPERTY(int tabIndex READ tabIndex WRITE setTabIndex NOTIFY tabIndexChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool receiveSwitch READ receiveSwitch WRITE setReceiveSwitch NOTIFY receiveSwitchChanged)
    Q_PROPERTY(
        bool serverOverwrite READ serverOverwrite WRITE setServerOverwrite NOTIFY serverOverwriteChanged)
    Q_PROPERTY(QString localAddress READ localAddress NOTIFY localAddressChanged)
    Q_PROPERTY(bool serviceRunning READ serviceRunning NOTIFY serviceRunningChanged)
    Q_PROPERTY(bool downloadMode READ downloadMode NOTIFY downloadModeChanged)
    Q_PROPERTY(
        bool clientOverwrite READ clientOverwrite WRITE setClientOverwrite NOTIFY clientOverwriteChanged)
    Q_PROPERTY(QString serverAddress READ serverAddress WRITE setServerAddress NOTIFY serverAddressChanged)
    Q_PROPERTY(int clientPanel READ clientPanel NOTIFY clientPanelChanged)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY buttonTextChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(QString caption READ caption NOTIFY captionChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressTextChanged)
public:
    static constexpr quint16 kLanPort = 1218;
    static constexpr int kIdleMillis = 30000;

    explicit LanTransferController(QString dataRoot = QString(), quint16 port = kLanPort,
                                   QObject* parent = nullptr);
    ~LanTransferController() override;

    QString helpText() const;
    const QString& dataRoot() const { return m_dataRoot; }
    quint16 port() const { return m_port; }
    // The port listened on (the given one, or the one chosen for port 0); 0 while stopped.
    quint16 serverPort() const;

    int tabIndex() const { return m_tabIndex; }
    void setTabIndex(int index);
    bool busy() const { return m_busy; }
    bool receiveSwitch() const { return m_receiveSwitch; }
    void setReceiveSwitch(bool on);
    bool serverOverwrite() const { return m_serverOverwrite; }
    void setServerOverwrite(bool on);
    QString localAddress() const { return m_localAddress; }
    bool serviceRunning() const { return m_serviceRunning; }
    const QList<LanLogEntry>& log() const { return m_log; }

    bool downloadMode() const { return m_downloadMode; }
    bool clientOverwrite() const { return m_clientOverwrite; }
    void setClientOverwrite(bool on);
    QString serverAddress() const { return m_serverAddress; }
    // Every change forgets the remote listing.
    void setServerAddress(const QString& address);
    int clientPanel() const { return m_clientPanel; }
    const RemoteEntryList& remoteEntries() const { return m_remoteEntries; }
    const RemoteEntryList& remoteView() const { return m_remoteView; }
    const RemoteEntryList& remoteBreadcrumbs() const { return m_remoteBreadcrumbs; }
    const RemoteEntryList& localEntries() const { return m_localEntries; }
    const RemoteEntryList& localView() const { return m_localView; }
    const RemoteEntryList& localBreadcrumbs() const { return m_localBreadcrumbs; }
    QString buttonText() const { return m_buttonText; }
    bool running() const { return m_running; }
    QString caption() const { return m_caption; }
    QString progressText() const { return m_progressText; }
    const RemoteEntryPtr& rootEntry() const { return m_rootEntry; }

    // Server
    bool startLanServer();
    void stopLanServer();
    void findLanAddress();
    // Tests put their own choice of accepted peers here; null restores the private ranges.
    void setPeerClassifier(std::function<bool(const QHostAddress&)> accepts);
    void setIdleMillisForTests(int millis) { m_idleMillis = millis; }
    void setFreeSpaceForTests(std::function<qint64()> freeSpace) { m_freeSpace = std::move(freeSpace); }

    // Client
    QCoro::Task<> connectLanServer();
    QCoro::Task<RequestResult<RemoteEntryList>> fetchLanListing();
    // A peer's whole listing; a longer one is refused rather than held in memory.
    static constexpr qint64 kMaxListingBytes = 32 * 1024 * 1024;
    void switchLanMode(int value);
    QCoro::Task<> lanTransferAction();
    // Shows a folder of the side on show: the remote one in download mode, else the local one.
    void showLanFolder(const QString& path);
    RemoteEntryList collectSelectedRemoteFiles(bool skipExisting) const;
    RemoteEntryList collectSelectedLocalFiles() const;
    QCoro::Task<> downloadFromLanServer(RemoteEntryList files);
    QCoro::Task<> sendToLanServer(RemoteEntryList files);
    void setLanDownloadRunning(bool on);
    void setLanSendRunning(bool on);
    // The base URL of the peer: "http://" + address + ":" + port.
    QString peerUrl() const;

Q_SIGNALS:
    void tabIndexChanged();
    void busyChanged();
    void receiveSwitchChanged();
    void serverOverwriteChanged();
    void localAddressChanged();
    void serviceRunningChanged();
    void logChanged();
    void downloadModeChanged();
    void clientOverwriteChanged();
    void serverAddressChanged();
    void clientPanelChanged();
    void remoteChanged();
    void localChanged();
    void buttonTextChanged();
    void runningChanged();
    void captionChanged();
    void progressTextChanged();

protected:
    void onClosing() override;

private:
    void onNewConnection();
    void handleLanRequest(LanHttpConnection* connection);
    void serveLanGet(LanHttpConnection* connection);
    void receiveLanUpload(LanHttpConnection* connection);
    // A folder's first listing is walked on a worker; the connection waits for it.
    QCoro::Task<> serveFirstListing(QPointer<LanHttpConnection> connection, QString folder);
    QCoro::Task<> listLocalFolder();
    // A local walk still running is forgotten and its result dropped.
    void dropLocalListing();
    void insertLog(const QString& text, const QString& direction);
    void setBusy(bool on);
    void setRunning(bool on);
    void setButtonText(const QString& text);
    void setCaption(const QString& text);
    void setProgressText(const QString& text);
    void setClientPanel(int panel);
    void clearRemote();
    void showRemoteFolder(const QString& path);
    void showLocalFolder(const QString& path);
    RemoteEntryList collectFiles(const RemoteEntryList& view, const RemoteEntryList& all,
                                 bool skipExisting) const;
    QCoro::Task<> runTransfer(RemoteEntryList files, bool download);

    QString m_dataRoot;
    quint16 m_port;
    int m_tabIndex = 0;
    bool m_busy = false;
    bool m_receiveSwitch = false;
    bool m_serverOverwrite = false;
    QString m_localAddress;
    bool m_serviceRunning = false;
    QList<LanLogEntry> m_log;
    QHash<QString, QByteArray> m_listingCache;
    QHash<QString, QFuture<QByteArray>> m_pendingListings;
    // Counts the server's stops; a listing walked for a stopped server is not answered.
    quint64 m_serverGeneration = 0;
    QPointer<QTcpServer> m_server;
    QList<QPointer<LanHttpConnection>> m_connections;
    std::function<bool(const QHostAddress&)> m_acceptsPeer;
    std::function<qint64()> m_freeSpace;
    int m_idleMillis = kIdleMillis;

    bool m_downloadMode = true;
    bool m_clientOverwrite = false;
    QString m_serverAddress;
    int m_clientPanel = 0;
    RemoteEntryList m_remoteEntries;
    RemoteEntryList m_remoteView;
    RemoteEntryList m_remoteBreadcrumbs;
    RemoteEntryList m_localEntries;
    RemoteEntryList m_localView;
    RemoteEntryList m_localBreadcrumbs;
    bool m_localListing = false;
    quint64 m_localGeneration = 0;
    QString m_buttonText = QStringLiteral("连接");
    RemoteEntryPtr m_rootEntry;
    bool m_running = false;
    // Counts the runs started; a run that is no longer the latest stops.
    quint64 m_runId = 0;
    QString m_caption;
    QString m_progressText;
};
