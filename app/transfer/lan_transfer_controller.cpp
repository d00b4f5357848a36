/*
 * Runs both ends of the LAN transfer. The server side filters peers and requests, answers GET with
 * a folder listing or a file and passes POST bodies to an upload receiver; the client side fetches
 * a peer's listing, shows folders out of it and moves the selected files one at a time. Long waits
 * are coroutines, which may resume when the controller is gone or has moved on, so they test a
 * QPointer and a counter or value noted before the wait. Views, selections and runs share the same
 * entry objects, whose present flag marks a finished file.
 */
#include "app/transfer/lan_transfer_controller.h"

#include "app/core/bounded_json.h"
#include "app/core/logger.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/sheet_service.h"
#include "app/core/time_utils.h"
#include "app/core/toast_util.h"
#include "app/service/file_download.h"
#include "app/service/reply_deleter.h"
#include "app/service/rest_client.h"
#include "app/transfer/lan_address.h"
#include "app/transfer/lan_file_post.h"
#include "app/transfer/lan_http_connection.h"
#include "app/transfer/lan_local_listing.h"
#include "app/transfer/lan_paths.h"
#include "app/transfer/lan_upload_receiver.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStorageInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>

namespace {
const QString kReceive = QStringLiteral("接收");
const QString kSend = QStringLiteral("发送");
const QByteArray kListingType = "text/plain; charset=utf-8";

// Runs on a worker: the walk and the wire text of a whole data folder take long enough to stall
// the page.
QByteArray listingBody(const QString& dataRoot, const QString& folder)
{
    // Starts as an array so that an empty folder gives "[]", which fetchLanListing accepts, and
    // not "null". Only arguments and locals are touched here, because the controller lives on
    // another thread.
    nlohmann::ordered_json listing = nlohmann::ordered_json::array();
    for (const RemoteEntryPtr& entry : listLocalEntries(dataRoot, folder, true))
        listing.push_back(remoteEntryToJson(*entry));
    return QByteArray::fromStdString(listing.dump());
}
} // namespace

// The root is cleaned once, the way resolveLanPath cleans it, so that receiveLanUpload can
// recognise the root itself by comparing strings.
LanTransferController::LanTransferController(QString dataRoot, quint16 port, QObject* parent)
    : BaseController(parent), m_dataRoot(QDir::cleanPath(dataRoot.isEmpty() ? dataRootPath() : dataRoot)),
      m_port(port),
      m_rootEntry(makeRemoteEntry(QStringLiteral("根目录"), QStringLiteral("dir"), QStringLiteral("/")))
{
    findLanAddress();
}

LanTransferController::~LanTransferController()
{
    stopLanServer();
}

QString LanTransferController::helpText() const
{
    QStringList paragraphs{
        QStringLiteral(
            "要实现数据传输，至少要有一个服务端，客户端与之相连。不管是客户端还是服务端都有两种模式，服务端既"
            "可以提供下载，也可以接收客户端发送过来的资料；客户端既可下载也可发送数据。"),
        QStringLiteral("开启服务后的显示的IP是局域网IP（或者4G网络的IP），在同一局域网内的设备才可以连接，一"
                       "般来说是同一个路由器；或者其中一个开启个人热点（关闭数据流量以免产生费用），另一个设"
                       "备在Wifi列表中选择连接该热点。"),
    };
    // Port mapping only helps when peers from outside the local ranges are let in.
    if (PrefKeys::LanAcceptPublicPeers.get())
        paragraphs.append(QStringLiteral("4G网络下无法接收公网发送的数据，需要通过路由器开端口映射。端口为121"
                                         "8，路由器IP可通过手机浏览器打开百度，输入”IP“搜索出来。"));
    paragraphs.append(QStringLiteral("数据接收完成后请退出再重新打开Velmora。"));
    return paragraphs.join(QLatin1Char('\n'));
}

void LanTransferController::setTabIndex(int index)
{
    if (m_tabIndex == index)
        return;
    m_tabIndex = index;
    Q_EMIT tabIndexChanged();
}

void LanTransferController::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    Q_EMIT busyChanged();
}

void LanTransferController::setReceiveSwitch(bool on)
{
    if (m_receiveSwitch == on)
        return;
    m_receiveSwitch = on;
    Q_EMIT receiveSwitchChanged();
}

void LanTransferController::setServerOverwrite(bool on)
{
    if (m_serverOverwrite == on)
        return;
    m_serverOverwrite = on;
    Q_EMIT serverOverwriteChanged();
}

void LanTransferController::setClientOverwrite(bool on)
{
    if (m_clientOverwrite == on)
        return;
    m_clientOverwrite = on;
    Q_EMIT clientOverwriteChanged();
}

void LanTransferController::findLanAddress()
{
    // The "::" selects the free function; without it the method would call itself. An empty result
    // keeps the address found before.
    const QString address = ::findLanAddress();
    if (address.isEmpty() || address == m_localAddress)
        return;
    m_localAddress = address;
    Q_EMIT localAddressChanged();
}

void LanTransferController::setPeerClassifier(std::function<bool(const QHostAddress&)> accepts)
{
    // An empty function brings back LanPaths::isPrivatePeer, since onNewConnection tests
    // m_acceptsPeer before calling it.
    m_acceptsPeer = std::move(accepts);
}

void LanTransferController::insertLog(const QString& text, const QString& direction)
{
    m_log.prepend(LanLogEntry{formatDateTime(Clock::now()), text, direction});
    Q_EMIT logChanged();
}

// ---- server

quint16 LanTransferController::serverPort() const
{
    return m_server ? m_server->serverPort() : 0;
}

bool LanTransferController::startLanServer()
{
    if (m_server)
        return true;
    auto* server = new QTcpServer(this);
    if (!server->listen(QHostAddress::AnyIPv4, m_port)) {
        showToast(QStringLiteral("无法开启服务 ") + server->errorString());
        delete server;
        return false;
    }
    connect(server, &QTcpServer::newConnection, this, &LanTransferController::onNewConnection);
    m_server = server;
    m_serviceRunning = true;
    Q_EMIT serviceRunningChanged();
    return true;
}

void LanTransferController::stopLanServer()
{
    // A listing still being walked belongs to the connections dropped below.
    ++m_serverGeneration;
    // Waiting serveFirstListing coroutines keep their own copy of the future; on resuming they see
    // the new generation and leave without answering or caching.
    m_pendingListings.clear();
    if (m_server) {
        m_server->close();
        delete m_server.data();
    }
    // Uploads in progress lose their part files; the targets stay as they were.
    const auto connections = m_connections;
    // The loop runs over a copy because the closed handler removes entries from m_connections.
    m_connections.clear();
    for (const QPointer<LanHttpConnection>& connection : connections) {
        if (connection)
            connection->abort();
    }
    if (m_serviceRunning) {
        m_serviceRunning = false;
        Q_EMIT serviceRunningChanged();
    }
}

void LanTransferController::onNewConnection()
{
    while (m_server && m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
        const QHostAddress peer = socket->peerAddress();
        // The preference wins over both tests; otherwise a classifier that was set replaces the
        // private range check instead of adding to it.
        const bool accepted = PrefKeys::LanAcceptPublicPeers.get() ||
                              (m_acceptsPeer ? m_acceptsPeer(peer) : LanPaths::isPrivatePeer(peer));
        if (!accepted) {
            logMessage(QStringLiteral("LAN transfer: refused a peer outside the local network, ") +
                       peer.toString());
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* connection = new LanHttpConnection(socket, m_idleMillis, this);
        m_connections.append(connection);
        connect(connection, &LanHttpConnection::requestReady, this, &LanTransferController::handleLanRequest);
        connect(connection, &LanHttpConnection::closed, this,
                [this, connection]() { m_connections.removeAll(QPointer<LanHttpConnection>(connection)); });
    }
}

void LanTransferController::handleLanRequest(LanHttpConnection* connection)
{
    const LanHttpRequest& request = connection->request();
    // A page in a browser on this network must not reach the data folder.
    if (request.hasHeader("origin") ||
        (request.hasHeader("host") && !LanPaths::isIpv4HostHeader(request.header("host")))) {
        connection->respond(403);
        return;
    }
    if (request.method == "GET")
        serveLanGet(connection);
    else if (request.method == "POST")
        receiveLanUpload(connection);
    else
        connection->respond(405);
}

// Answers every refusal with the same 404, so a peer can't tell a hidden or refused path from a
// missing file. Percent-decoding happens once, before the split into segments, so an encoded
// separator such as "%2F" is checked like a plain one.
void LanTransferController::serveLanGet(LanHttpConnection* connection)
{
    const QByteArray notFoundType = "text/plain; charset=utf-8";
    auto notFound = [&]() { connection->respond(404, "Not found", notFoundType); };
    const auto decoded = LanPaths::percentDecodeStrict(connection->request().urlPath());
    if (!decoded || !decoded->startsWith(QLatin1Char('/')))
        return notFound();
    const auto segments = LanPaths::lanPathSegments(*decoded);
    const auto local = LanPaths::resolveLanPath(m_dataRoot, *decoded);
    if (!segments || !local)
        return notFound();
    const QFileInfo info(*local);
    if (info.isDir()) {
        const auto it = m_listingCache.constFind(*local);
        if (it != m_listingCache.cend())
            connection->respond(200, *it, kListingType);
        else
            serveFirstListing(connection, *local);
        return;
    }
    // Files lying in the root are not in the listing, so they are not served either.
    if (!info.isFile() || segments->size() < 2)
        return notFound();
    auto file = std::make_unique<QFile>(*local);
    if (!file->open(QIODevice::ReadOnly))
        return notFound();
    insertLog(*decoded, kSend);
    connection->respondFile(std::move(file));
}

// Parameters are taken by value because they must outlive the caller: serveLanGet and its local
// path are gone when the walk ends, and the connection may be closed by then.
QCoro::Task<> LanTransferController::serveFirstListing(QPointer<LanHttpConnection> connection, QString folder)
{
    QPointer<LanTransferController> self(this);
    const quint64 generation = m_serverGeneration;
    // Peers asking for the same folder at once share one walk.
    auto pending = m_pendingListings.constFind(folder);
    connection->answerLater();
    if (pending == m_pendingListings.cend()) {
        const QString root = m_dataRoot;
        // The worker gets copies of both strings and no pointer to the controller, which may be
        // destroyed while the walk runs.
        QFuture<QByteArray> walk = QtConcurrent::run([root, folder]() { return listingBody(root, folder); });
        pending = m_pendingListings.insert(folder, walk);
    }
    // The future is copied out of the container, since the iterator may be invalid once other
    // requests or stopLanServer change it during the wait.
    QFuture<QByteArray> shared = *pending;
    const QByteArray body = co_await shared;
    // After a stop the map may already hold a walk started for a new server run under the same
    // folder, so an old one must not remove or replace anything.
    if (!self || generation != m_serverGeneration)
        co_return;
    m_pendingListings.remove(folder);
    m_listingCache.insert(folder, body);
    if (connection)
        connection->respond(200, body, kListingType);
}

// The checks go from path to receive switch to existing file to boundary to free space, and each
// failure answers before a receiver is created, so a refused upload leaves the disk alone.
void LanTransferController::receiveLanUpload(LanHttpConnection* connection)
{
    const LanHttpRequest& request = connection->request();
    const QByteArray header = request.header("path");
    if (header.isEmpty()) {
        connection->respond(400);
        return;
    }
    const auto path = LanPaths::decodeLanPath(header);
    const auto target = path ? LanPaths::resolveLanPath(m_dataRoot, *path) : std::nullopt;
    if (!path || !target || *target == m_dataRoot) {
        connection->respond(400);
        return;
    }
    if (!m_receiveSwitch) {
        connection->respond(405);
        insertLog(*path + QStringLiteral(" 因未勾选接收数据，此文件不会保存。"), kReceive);
        return;
    }
    if (QFileInfo(*target).isFile() && !m_serverOverwrite) {
        connection->respond(200);
        insertLog(*path + QStringLiteral(" 文件已存在，跳过。"), kReceive);
        return;
    }
    const QByteArray boundary = LanMultipartParser::boundaryOf(request.header("content-type"));
    if (boundary.isEmpty()) {
        connection->respond(400);
        return;
    }
    const qint64 freeSpace = m_freeSpace ? m_freeSpace() : QStorageInfo(m_dataRoot).bytesAvailable();
    // Content-Length counts the multipart framing too, so it slightly overstates the file. A
    // chunked request announces no size and a negative free space means unknown; neither is
    // refused here.
    if (!request.chunked && freeSpace >= 0 && request.contentLength > freeSpace) {
        connection->respond(413);
        return;
    }
    auto* receiver = new LanUploadReceiver(*target, boundary, connection);
    const QString relative = *path;
    // The handlers run later, when the connection may be deleted, so they hold a guard and a copy
    // of the path rather than references to locals.
    QPointer<LanHttpConnection> guard(connection);
    // An empty error means the file was stored. A failure is logged even when the connection is
    // gone and no answer can be sent.
    connect(receiver, &LanUploadReceiver::finished, this, [this, guard, relative](const QString& error) {
        if (error.isEmpty()) {
            if (guard)
                guard->respond(200);
            insertLog(relative, kReceive);
            return;
        }
        if (guard)
            guard->respond(417);
        insertLog(QStringLiteral("接收文件异常 ") + relative, kReceive);
        logError(QStringLiteral("接收文件异常"), error);
    });
    connect(receiver, &LanUploadReceiver::aborted, this, [this, relative]() {
        insertLog(QStringLiteral("接收文件异常 ") + relative, kReceive);
        logError(QStringLiteral("接收文件异常"),
                 QStringLiteral("the connection closed before the end of the file"));
    });
    connection->receiveBody(receiver);
}

// ---- client

void LanTransferController::setServerAddress(const QString& address)
{
    if (m_serverAddress == address)
        return;
    m_serverAddress = address;
    Q_EMIT serverAddressChanged();
    // Entries of the previous peer must not be requested from the new one. Emptying them also
    // makes lanTransferAction connect again, which is why the button text goes back with it.
    clearRemote();
    if (m_downloadMode)
        setButtonText(QStringLiteral("连接"));
}

void LanTransferController::clearRemote()
{
    m_remoteEntries.clear();
    m_remoteView.clear();
    Q_EMIT remoteChanged();
}

void LanTransferController::setClientPanel(int panel)
{
    if (m_clientPanel == panel)
        return;
    m_clientPanel = panel;
    Q_EMIT clientPanelChanged();
}

void LanTransferController::setButtonText(const QString& text)
{
    if (m_buttonText == text)
        return;
    m_buttonText = text;
    Q_EMIT buttonTextChanged();
}

void LanTransferController::setRunning(bool on)
{
    if (m_running == on)
        return;
    // runTransfer reads m_running before each file, so setting it to false lets the current file
    // end and starts no further one.
    m_running = on;
    Q_EMIT runningChanged();
}

void LanTransferController::setCaption(const QString& text)
{
    if (m_caption == text)
        return;
    m_caption = text;
    Q_EMIT captionChanged();
}

void LanTransferController::setProgressText(const QString& text)
{
    if (m_progressText == text)
        return;
    m_progressText = text;
    Q_EMIT progressTextChanged();
}

QString LanTransferController::peerUrl() const
{
    return QStringLiteral("http://") + m_serverAddress + QLatin1Char(':') + QString::number(m_port);
}

QCoro::Task<> LanTransferController::connectLanServer()
{
    const QString address = m_serverAddress;
    if (address.isEmpty()) {
        showToast(QStringLiteral("请输入IP地址"));
        co_return;
    }
    if (!LanPaths::isLanAddressText(address)) {
        showToast(QStringLiteral("IP地址输入有误"));
        co_return;
    }
    QPointer<LanTransferController> self(this);
    setBusy(true);
    // Cleared before the wait, so a failed attempt leaves no old entries that would turn the
    // button into a download.
    clearRemote();
    const auto result = co_await fetchLanListing();
    if (!self)
        co_return;
    // An address edited during the wait belongs to another peer.
    if (address == m_serverAddress && result.success()) {
        m_remoteEntries = result.data();
        resetScrollPosition();
        showRemoteFolder(QStringLiteral("/"));
    } else if (!result.success()) {
        showToast(QStringLiteral("连接失败"), ToastUtil::kDefaultDurationMs, true);
    }
    setBusy(false);
}

// Receives the reply under a size limit, then checks transport error, status and JSON shape in
// that order. The unique_ptr releases the reply on each way out.
QCoro::Task<RequestResult<RemoteEntryList>> LanTransferController::fetchLanListing()
{
    using Result = RequestResult<RemoteEntryList>;
    // A plain request: none of the service's headers go to a peer.
    QNetworkRequest request(QUrl(peerUrl() + QStringLiteral("/")));
    request.setTransferTimeout(RestClient::timeoutMillis());
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(RestClient::network().get(request));
    bool tooLong = false;
    QNetworkReply* const pending = reply.get();
    // tooLong is captured by reference; it lives in the coroutine frame until after the await.
    // total is -1 when the peer gives no length, so received is watched as well. The abort
    // finishes the reply and thereby resumes the coroutine.
    QObject::connect(pending, &QNetworkReply::downloadProgress, pending,
                     [pending, &tooLong](qint64 received, qint64 total) {
                         if (received > kMaxListingBytes || total > kMaxListingBytes) {
                             tooLong = true;
                             pending->abort();
                         }
                     });
    co_await reply.get();
    // Tested first, because the abort also leaves an error on the reply and would hide the real
    // cause.
    if (tooLong)
        co_return Result::failure(
            QStringLiteral("the peer's listing is longer than %1 bytes").arg(kMaxListingBytes));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200)
        co_return Result::failure(RestClient::withoutQueries(reply->errorString()));
    QString error;
    const auto json = parseBoundedJson(reply->readAll(), &error);
    if (!json || !json->is_array())
        co_return Result::failure(error.isEmpty() ? QStringLiteral("listing is not a JSON array") : error);
    RemoteEntryList entries;
    for (const auto& item : *json) {
        if (auto entry = remoteEntryFromJson(item))
            entries.append(*entry);
    }
    co_return Result::ok(entries);
}

void LanTransferController::showLanFolder(const QString& path)
{
    if (m_downloadMode)
        showRemoteFolder(path);
    else
        showLocalFolder(path);
}

void LanTransferController::showRemoteFolder(const QString& path)
{
    const LanFolderView view = lanFolderView(path, m_remoteEntries, m_rootEntry);
    m_remoteView = view.members;
    m_remoteBreadcrumbs = view.breadcrumbs;
    Q_EMIT remoteChanged();
}

void LanTransferController::showLocalFolder(const QString& path)
{
    const LanFolderView view = lanFolderView(path, m_localEntries, m_rootEntry);
    m_localView = view.members;
    m_localBreadcrumbs = view.breadcrumbs;
    Q_EMIT localChanged();
}

void LanTransferController::switchLanMode(int value)
{
    // Both directions share m_running and the button text, so the mode stays fixed during a run.
    if (m_running)
        return;
    const bool download = value == 0;
    if (m_downloadMode != download) {
        m_downloadMode = download;
        Q_EMIT downloadModeChanged();
    }
    if (download) {
        dropLocalListing();
        setButtonText(m_remoteEntries.isEmpty() ? QStringLiteral("连接") : QStringLiteral("下载"));
        setClientPanel(0);
        return;
    }
    setButtonText(QStringLiteral("发送"));
    setClientPanel(1);
    // A listing already loaded is reused, and one still under way isn't started twice.
    if (m_localEntries.isEmpty() && !m_localListing)
        listLocalFolder();
}

QCoro::Task<> LanTransferController::listLocalFolder()
{
    QPointer<LanTransferController> self(this);
    // A stale walk returns below without touching the flags: dropLocalListing has already cleared
    // them, and a newer listing may have set them again.
    const quint64 generation = ++m_localGeneration;
    m_localListing = true;
    setBusy(true);
    const QString root = m_dataRoot;
    // Named, not a temporary of the awaited expression: the compiler destroys such a lambda's
    // captures twice.
    QFuture<QList<LocalListingItem>> walk =
        QtConcurrent::run([root]() { return listLocalItems(root, root, false); });
    const QList<LocalListingItem> items = co_await walk;
    // The mode went back to download or the page closed meanwhile.
    if (!self || generation != m_localGeneration)
        co_return;
    m_localListing = false;
    m_localEntries = localEntriesOf(items);
    showLocalFolder(QStringLiteral("/"));
    setBusy(false);
}

void LanTransferController::dropLocalListing()
{
    // Without this check, busy set by connectLanServer would be cleared by a switch of mode.
    if (!m_localListing)
        return;
    ++m_localGeneration;
    m_localListing = false;
    setBusy(false);
}

void LanTransferController::onClosing()
{
    dropLocalListing();
}

// One button drives it all, and its meaning comes from the state: in download mode with entries it
// starts or stops a download, without entries it connects, and in send mode it starts or stops
// sending.
QCoro::Task<> LanTransferController::lanTransferAction()
{
    if (m_downloadMode && !m_remoteEntries.isEmpty()) {
        if (m_running) {
            setLanDownloadRunning(false);
            co_return;
        }
        RemoteEntryList files = collectSelectedRemoteFiles(!m_clientOverwrite);
        // Set before the call below, because a QCoro task runs at once up to its first wait and
        // runTransfer leaves immediately when m_running is false. The task isn't awaited, so the
        // button's action ends while the files are still moving.
        setLanDownloadRunning(true);
        downloadFromLanServer(files);
        co_return;
    }
    if (m_downloadMode) {
        QPointer<LanTransferController> self(this);
        co_await connectLanServer();
        // The user may have switched to sending during the wait, and the button must then keep its
        // own text.
        if (self && m_downloadMode)
            setButtonText(m_remoteEntries.isEmpty() ? QStringLiteral("连接") : QStringLiteral("下载"));
        co_return;
    }
    if (m_running) {
        setLanSendRunning(false);
        co_return;
    }
    RemoteEntryList files = collectSelectedLocalFiles();
    setLanSendRunning(true);
    sendToLanServer(files);
}

void LanTransferController::setLanDownloadRunning(bool on)
{
    setRunning(on);
    setButtonText(on ? QStringLiteral("停止") : QStringLiteral("下载"));
}

void LanTransferController::setLanSendRunning(bool on)
{
    setRunning(on);
    setButtonText(on ? QStringLiteral("停止") : QStringLiteral("发送"));
}

// Expands the selection in a view into files: a chosen file stands for itself, a chosen folder for
// all files below it in the full list, at any depth. Entries are shared, so the method changes
// their present flag although it is const.
RemoteEntryList LanTransferController::collectFiles(const RemoteEntryList& view, const RemoteEntryList& all,
                                                    bool skipExisting) const
{
    RemoteEntryList taken;
    auto take = [&](const RemoteEntryPtr& entry) {
        if (skipExisting) {
            // When joinPath gives no path the entry is still taken; runTransfer then fails it and
            // counts it among the rest, so it isn't lost silently.
            const QString local = joinPath(m_dataRoot, entry->path);
            if (!local.isEmpty() && isFilePath(local))
                return;
        }
        // An earlier run may have marked the entry done, and runTransfer would skip it.
        entry->present = false;
        taken.append(entry);
    };
    for (const RemoteEntryPtr& entry : view) {
        if (!entry->isSelected())
            continue;
        if (!entry->isDir()) {
            take(entry);
            continue;
        }
        // The ending slash keeps "/ab/x" out when "/a" is selected.
        const QString prefix =
            entry->path.endsWith(QLatin1Char('/')) ? entry->path : entry->path + QLatin1Char('/');
        for (const RemoteEntryPtr& member : all) {
            if (!member->isDir() && member->path.startsWith(prefix))
                take(member);
        }
    }
    return taken;
}

RemoteEntryList LanTransferController::collectSelectedRemoteFiles(bool skipExisting) const
{
    return collectFiles(m_remoteView, m_remoteEntries, skipExisting);
}

RemoteEntryList LanTransferController::collectSelectedLocalFiles() const
{
    return collectFiles(m_localView, m_localEntries, false);
}

QCoro::Task<> LanTransferController::downloadFromLanServer(RemoteEntryList files)
{
    return runTransfer(std::move(files), true);
}

QCoro::Task<> LanTransferController::sendToLanServer(RemoteEntryList files)
{
    return runTransfer(std::move(files), false);
}

// Moves the files one after another and keeps going past failures. The list is held by value in
// the coroutine frame, and at the end the files whose present flag is still false are offered for
// another try, which goes through a new run.
QCoro::Task<> LanTransferController::runTransfer(RemoteEntryList files, bool download)
{
    QPointer<LanTransferController> self(this);
    // A run stopped and started again within one file: the old run ends after that file.
    const quint64 run = ++m_runId;
    const qsizetype n = files.size();
    qsizetype i = 0;
    const QString base = peerUrl();
    for (const RemoteEntryPtr& entry : files) {
        if (!self || !m_running || m_runId != run)
            co_return; // stopped: no summary, no message
        // A stopped run may still finish its last file during this one and mark the shared entry,
        // so it isn't moved again.
        if (entry->present)
            continue;
        setCaption(entry->path);
        // i counts the files already dealt with, so the first of three shows "0/3".
        setProgressText(QString::number(i) + QLatin1Char('/') + QString::number(n));
        // A peer's path reaches the disk only inside the data folder; a refused one fails.
        const auto local = LanPaths::resolveLanPath(m_dataRoot, entry->path);
        const QString joined = joinPath(m_dataRoot, entry->path);
        if (local && !joined.isEmpty()) {
            RestClient client = createRestClient(base);
            if (download) {
                DownloadOptions options;
                options.keepInCacheList = false; // "ClearCache" must not delete what came from the peer
                const QString url = base + QString::fromLatin1(LanPaths::encodeLanUrlPath(entry->path));
                QCoro::Task<RequestResult<QString>> fetch = downloadFile(client, url, joined, options);
                const auto result = co_await fetch;
                if (result.success())
                    entry->present = true;
            } else {
                RequestParams headers = RequestParams::object();
                headers["path"] = LanPaths::encodeLanPath(entry->path).toStdString();
                std::function<void()> done = [kept = entry]() { kept->present = true; };
                QCoro::Task<bool> post =
                    postFileToLanServer(client, base, joined, std::move(done), std::move(headers));
                // The bool isn't looked at: present, set by done, is what the summary goes by.
                co_await post;
            }
            if (!self)
                co_return;
        }
        // Failed and refused files count as well, so the progress moves on past them.
        ++i;
    }
    // A newer run now owns the running flag and the button, so the old one must not reset them.
    if (m_runId != run)
        co_return;
    if (download)
        setLanDownloadRunning(false);
    else
        setLanSendRunning(false);
    RemoteEntryList remaining;
    for (const RemoteEntryPtr& entry : files) {
        if (!entry->present)
            remaining.append(entry);
    }
    if (remaining.isEmpty()) {
        showToast(download ? QStringLiteral("下载完成") : QStringLiteral("发送完成"));
        co_return;
    }
    SheetService* sheets = SheetService::instance();
    if (!sheets)
        co_return;
    SheetRequest request;
    request.actionLabels = {download ? QStringLiteral("继续下载") : QStringLiteral("继续发送")};
    // The answer may come after this coroutine has ended, so the callback holds copies and a
    // guarded pointer. Captures live in the closure, not in the callback's own coroutine frame, so
    // they are used before any suspension.
    request.onActionAsync = [self, remaining, download](int) -> QCoro::Task<bool> {
        if (self) {
            if (download) {
                self->setLanDownloadRunning(true);
                self->downloadFromLanServer(remaining);
            } else {
                self->setLanSendRunning(true);
                self->sendToLanServer(remaining);
            }
        }
        co_return true;
    };
    const QString message = QStringLiteral("有") + QString::number(remaining.size()) +
                            (download ? QStringLiteral("个文件下载失败，是否继续尝试下载？")
                                      : QStringLiteral("个文件发送失败，是否继续尝试发送？"));
    sheets->showConfirmSheet(message, request);
}
