#include "app/transfer/webdav_controller.h"

#include "app/core/files.h"
#include "app/core/logger.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/toast_util.h"
#include "app/platform/plugin_registrar.h"
#include "app/platform/url_launcher.h"
#include "app/transfer/webdav_password_store.h"
#include "app/transfer/webdav_validation.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>

#include "velmora_build_settings.h"

namespace {
const QString kRootFolder = QStringLiteral("Velmora");
const QString kNoSettings = QStringLiteral("无法连接，请检查配置。");

// Folders first ("dir" sorts before "file"), then names by code unit.
void sortEntries(RemoteEntryList& list)
{
    std::stable_sort(list.begin(), list.end(), [](const RemoteEntryPtr& a, const RemoteEntryPtr& b) {
        if (a->type != b->type)
            return a->type < b->type;
        return a->name < b->name;
    });
}

void markLast(RemoteEntryList& crumbs)
{
    for (const RemoteEntryPtr& crumb : crumbs)
        crumb->current = false;
    if (!crumbs.isEmpty())
        crumbs.constLast()->current = true;
}

QString nativeSeparatorsToSlash(QString path)
{
#ifdef Q_OS_WIN
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    return path;
}

RemoteEntryList localMembers(const QString& folder)
{
    RemoteEntryList members;
    const QFileInfoList infos =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& info : infos) {
        members.append(makeRemoteEntry(info.fileName(),
                                       info.isFile() ? QStringLiteral("file") : QStringLiteral("dir"),
                                       info.filePath()));
    }
    return members;
}
} // namespace

WebdavController::WebdavController(QObject* parent)
    : BaseController(parent), m_passwordStore(new WebdavPasswordStore(this))
{
    m_localRoot = makeRemoteEntry(QStringLiteral("根目录"), QStringLiteral("dir"), dataRootPath());
    m_currentLocal = m_localRoot;
    m_uploadOverwrite = PrefKeys::WebdavUploadOverwrite.get();
    m_downloadOverwrite = PrefKeys::WebdavDownloadOverwrite.get();
}

WebdavController::~WebdavController() = default;

void WebdavController::onStart()
{
    watchThemeColors();
    startUp();
}

QCoro::Task<> WebdavController::startUp()
{
    QPointer<WebdavController> self(this);
    const QString password = co_await m_passwordStore->load();
    if (!self)
        co_return;
    m_urlField = PrefKeys::WebdavUrl.get();
    m_userField = PrefKeys::WebdavUserName.get();
    m_passwordField = password;
    Q_EMIT fieldsChanged();
    updateWebdavRootButtonText();
    openLocalDirectory(m_localRoot);
    m_startDone = true;
    if (webdavClientFromSettings())
        connectWebdav();
}

QCoro::Task<> WebdavController::started()
{
    QPointer<WebdavController> self(this);
    while (self && !m_startDone) {
        QTimer tick;
        tick.setSingleShot(true);
        tick.start(5);
        co_await tick;
    }
}

void WebdavController::setBusy(bool on)
{
    const bool was = isBusy();
    m_busy = std::max(0, m_busy + (on ? 1 : -1));
    if (was != isBusy())
        Q_EMIT busyChanged();
}

void WebdavController::setWebdavView(int view)
{
    if (m_webdavView == view)
        return;
    m_webdavView = view;
    Q_EMIT webdavViewChanged();
}

void WebdavController::setUploadAllowed(bool on)
{
    if (m_uploadAllowed == on)
        return;
    m_uploadAllowed = on;
    Q_EMIT allowedChanged();
}

void WebdavController::setDeleteAllowed(bool on)
{
    if (m_deleteAllowed == on)
        return;
    m_deleteAllowed = on;
    Q_EMIT allowedChanged();
}

void WebdavController::setUploadOverwrite(bool on)
{
    m_uploadOverwrite = on;
    PrefKeys::WebdavUploadOverwrite.set(on);
    Q_EMIT overwriteChanged();
}

void WebdavController::setDownloadOverwrite(bool on)
{
    m_downloadOverwrite = on;
    PrefKeys::WebdavDownloadOverwrite.set(on);
    Q_EMIT overwriteChanged();
}

void WebdavController::changeTab(int index)
{
    if (m_tabIndex != index) {
        m_tabIndex = index;
        Q_EMIT tabIndexChanged();
    }
    updateWebdavRootButtonText();
    if (index == 1 && m_remoteList.isEmpty())
        openWebdavDirectory(kRootFolder);
}

void WebdavController::updateWebdavRootButtonText()
{
    const QString text = m_tabIndex != 0 ? QStringLiteral("设置") : QStringLiteral("打开目录");
    if (text == m_actionText)
        return;
    m_actionText = text;
    Q_EMIT actionTextChanged();
}

void WebdavController::runAction()
{
    if (m_tabIndex != 0) {
        showWebdavSettings();
        return;
    }
    if (m_actionText.isEmpty() || !m_currentLocal)
        return;
    if (auto* launcher = platformService<UrlLauncher>())
        launcher->launch(QUrl::fromLocalFile(m_currentLocal->path));
}

void WebdavController::showWebdavSettings()
{
    setWebdavView(1);
}

void WebdavController::showFileList()
{
    setWebdavView(0);
}

bool WebdavController::hasTestAccount()
{
    return BuildSettings::kWebdavTestUrl[0] != '\0' && BuildSettings::kWebdavTestUserName[0] != '\0' &&
           BuildSettings::kWebdavTestPassword[0] != '\0';
}

void WebdavController::fillTestAccount()
{
    if (!hasTestAccount())
        return;
    m_urlField = QString::fromUtf8(BuildSettings::kWebdavTestUrl);
    m_userField = QString::fromUtf8(BuildSettings::kWebdavTestUserName);
    m_passwordField = QString::fromUtf8(BuildSettings::kWebdavTestPassword);
    Q_EMIT fieldsChanged();
}

void WebdavController::toggleUpload()
{
    if (m_upload.running) {
        m_upload.running = false;
        Q_EMIT uploadRunChanged();
        return;
    }
    uploadSelectedWebdav();
}

void WebdavController::toggleDownload()
{
    if (m_download.running) {
        m_download.running = false;
        Q_EMIT downloadRunChanged();
        return;
    }
    downloadSelectedWebdav();
}

bool WebdavController::validateForm()
{
    m_urlError = WebdavValidation::requireServiceAddress(m_urlField);
    m_userError = WebdavValidation::requireUserName(m_userField);
    m_passwordError = WebdavValidation::requirePassword(m_passwordField);
    Q_EMIT formErrorsChanged();
    return m_urlError.isEmpty() && m_userError.isEmpty() && m_passwordError.isEmpty();
}

std::shared_ptr<WebdavClient> WebdavController::makeClient(const QString& url, const QString& user,
                                                           const QString& password) const
{
    auto client = std::make_shared<WebdavClient>(url, user, password);
    client->setHeader("content-type", "application/octet-stream");
    return client;
}

std::shared_ptr<WebdavClient> WebdavController::webdavClientFromSettings() const
{
    const QString url = PrefKeys::WebdavUrl.get();
    const QString user = PrefKeys::WebdavUserName.get();
    const QString password = m_passwordStore->password();
    if (url.isEmpty() || user.isEmpty() || password.isEmpty())
        return nullptr;
    return makeClient(url, user, password);
}

QCoro::Task<WebdavResult> WebdavController::createWebdavRoot(std::shared_ptr<WebdavClient> client)
{
    co_return co_await client->makeFolder(kRootFolder);
}

QCoro::Task<> WebdavController::connectWebdav()
{
    if (m_formBuilt && !validateForm())
        co_return;
    setUploadAllowed(true);
    setDeleteAllowed(true);
    const QString url = m_urlField.trimmed();
    const QString user = m_userField;
    const QString password = m_passwordField;
    auto client = makeClient(url, user, password);
    QPointer<WebdavController> self(this);
    WebdavResult result = co_await client->ping();
    if (!self)
        co_return;
    // A server may answer the ping without checking the password, so the settings are kept
    // only once the root folder could be made as well.
    if (result.ok)
        result = co_await createWebdavRoot(client);
    if (!self)
        co_return;
    if (!result.ok) {
        logError(QStringLiteral("webdav connect"), result.error);
        co_return;
    }
    PrefKeys::WebdavUrl.set(url);
    PrefKeys::WebdavUserName.set(user);
    m_passwordStore->store(password);
    resetScrollPosition();
    showToast(QStringLiteral("网盘连接成功"));
    openWebdavDirectory(kRootFolder);
    setWebdavView(0);
}

QString WebdavController::safeLocalPathOfRemote(const QString& remotePath) const
{
    const QString local = localPathOfRemote(remotePath);
    QString trimmed = local;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    if (!isPathUnder(trimmed, m_localRoot->path)) {
        logError(QStringLiteral("webdav"), QStringLiteral("skipped an item outside the data folder"));
        return QString();
    }
    return trimmed;
}

QCoro::Task<> WebdavController::openWebdavDirectory(QString folder)
{
    auto client = clientOrSettings();
    if (!client)
        co_return;
    QPointer<WebdavController> self(this);
    const quint64 generation = ++m_remoteGeneration;
    m_remoteFolder = folder;
    m_remoteList.clear();
    m_remoteCrumbs.clear();
    Q_EMIT remoteListChanged();
    setBusy(true);
    auto busyGuard = qScopeGuard([self]() {
        if (self)
            self->setBusy(false);
    });
    const WebdavListing listing = co_await client->readFolder(folder);
    if (!self || generation != m_remoteGeneration)
        co_return;
    RemoteEntryList list;
    if (listing.result.ok) {
        for (const WebdavItem& item : listing.items) {
            if (item.name == kUploadMarker) {
                setUploadAllowed(false);
                continue;
            }
            if (item.name == kDeleteMarker) {
                setDeleteAllowed(false);
                continue;
            }
            const QString local = safeLocalPathOfRemote(item.path);
            if (local.isEmpty())
                continue;
            list.append(makeRemoteEntry(item.name,
                                        item.isDir ? QStringLiteral("dir") : QStringLiteral("file"), local));
        }
    } else if (listing.unreadable) {
        showToast(QStringLiteral("获取文件列表失败：") + listing.result.error);
    } else if (folder == kRootFolder) {
        const WebdavResult made = co_await createWebdavRoot(client);
        if (!self || generation != m_remoteGeneration)
            co_return;
        if (!made.ok)
            showToast(QStringLiteral("获取文件列表失败"));
    }
    sortEntries(list);
    RemoteEntryList crumbs;
    QStringList kept;
    for (const QString& piece : folder.split(QLatin1Char('/'))) {
        if (piece.trimmed().isEmpty())
            continue;
        kept.append(piece);
        crumbs.append(
            makeRemoteEntry(piece, QStringLiteral("dir"), QLatin1Char('/') + kept.join(QLatin1Char('/'))));
    }
    markLast(crumbs);
    m_remoteList = list;
    m_remoteCrumbs = crumbs;
    Q_EMIT remoteListChanged();
}

void WebdavController::openLocalDirectory(const RemoteEntryPtr& folder)
{
    if (!folder)
        return;
    setBusy(true);
    m_currentLocal = folder;
    RemoteEntryList list = localMembers(folder->path);
    sortEntries(list);
    RemoteEntryList crumbs;
    const QString rootPath = QDir::cleanPath(m_localRoot->path);
    QString path = QDir::cleanPath(folder->path);
    // A folder outside the data folder shows the root alone before it.
    if (isPathUnder(path, rootPath)) {
        while (path != rootPath && isPathUnder(path, rootPath)) {
            crumbs.prepend(makeRemoteEntry(QFileInfo(path).fileName(), QStringLiteral("dir"), path));
            path = QFileInfo(path).path();
        }
    } else if (path != rootPath) {
        crumbs.prepend(makeRemoteEntry(QFileInfo(path).fileName(), QStringLiteral("dir"), path));
    }
    crumbs.prepend(m_localRoot);
    markLast(crumbs);
    m_localList = list;
    m_localCrumbs = crumbs;
    Q_EMIT localListChanged();
    setBusy(false);
}

QString WebdavController::remotePathOfLocal(const RemoteEntry& entry) const
{
    QString path = entry.path;
    const QString root = m_localRoot->path;
    // Only the leading data root is the local side; the same text deeper down is a name.
    if (path == root || path.startsWith(root + QLatin1Char('/')) || path.startsWith(root + QLatin1Char('\\')))
        path = kRemoteRoot + path.mid(root.size());
    path = nativeSeparatorsToSlash(path);
    if (entry.isDir() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString WebdavController::localPathOfRemote(const QString& remotePath) const
{
    const QString prefix = remotePath.startsWith(QLatin1Char('/')) ? kRemoteRoot : kRootFolder;
    if (!remotePath.startsWith(prefix))
        return remotePath;
    return m_localRoot->path + remotePath.mid(prefix.size());
}

std::shared_ptr<WebdavClient> WebdavController::clientOrSettings()
{
    auto client = webdavClientFromSettings();
    if (!client) {
        showToast(kNoSettings);
        showWebdavSettings();
    }
    return client;
}

void WebdavController::emitRunChanged(const Run& run)
{
    if (&run == &m_upload)
        Q_EMIT uploadRunChanged();
    else
        Q_EMIT downloadRunChanged();
}

quint64 WebdavController::beginRun(Run& run, const QString& status)
{
    const quint64 generation = ++run.generation;
    run.running = true;
    run.status = status;
    run.progress.clear();
    run.fraction = 0;
    emitRunChanged(run);
    return generation;
}

std::function<bool()> WebdavController::runGoesOn(const Run& run, quint64 generation)
{
    QPointer<WebdavController> self(this);
    return [self, &run, generation]() { return self && run.running && run.generation == generation; };
}

WebdavClient::Progress WebdavController::beginRunStep(Run& run, quint64 generation, const QString& status,
                                                      qsizetype done, qsizetype count)
{
    run.status = status;
    run.progress = QStringLiteral("%1/%2").arg(done).arg(count);
    run.fraction = 0;
    emitRunChanged(run);
    QPointer<WebdavController> self(this);
    return [this, self, &run, generation](qint64 sent, qint64 total) {
        if (!self || run.generation != generation || total <= 0)
            return;
        run.fraction = double(sent) / double(total);
        emitRunChanged(run);
    };
}

void WebdavController::endRun(Run& run, quint64 generation, const QString& toast)
{
    // A run stopped and started again has a newer one in its place: the old one ends unheard.
    if (run.generation != generation)
        return;
    run.running = false;
    run.progress.clear();
    run.fraction = 0;
    emitRunChanged(run);
    showToast(toast);
}

QCoro::Task<> WebdavController::downloadSelectedWebdav()
{
    auto client = clientOrSettings();
    if (!client)
        co_return;
    QPointer<WebdavController> self(this);
    const quint64 generation = beginRun(m_download, QStringLiteral("正在获取下载列表"));
    const auto current = runGoesOn(m_download, generation);
    // Each run gathers its own queue: a stopped run still finishing its walk must not add to the next one's.
    RemoteEntryList queue;
    const RemoteEntryList selected = m_remoteList;
    for (const RemoteEntryPtr& entry : selected) {
        if (!entry->isSelected())
            continue;
        co_await collectWebdavDownloads(client, entry, queue);
        if (!current())
            break;
    }
    if (!self)
        co_return;
    const qsizetype n = queue.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (!current())
            break;
        const RemoteEntryPtr& item = queue.at(i);
        // Arguments are named before the wait: the compiler mishandles temporaries inside a co_await.
        const WebdavClient::Progress progress =
            beginRunStep(m_download, generation, QStringLiteral("正在下载 ") + item->name, i, n);
        QDir().mkpath(QFileInfo(item->path).path());
        const QString remote = remotePathOfLocal(*item);
        const WebdavResult result = co_await client->download(remote, item->path, progress);
        if (!self)
            co_return;
        if (!result.ok) {
            endRun(m_download, generation,
                   QStringLiteral("下载失败：") + item->name + QLatin1Char(' ') + result.error);
            openLocalDirectory(m_currentLocal);
            co_return;
        }
    }
    endRun(m_download, generation, QStringLiteral("下载完成"));
    openLocalDirectory(m_currentLocal);
}

QCoro::Task<> WebdavController::collectWebdavDownloads(std::shared_ptr<WebdavClient> client,
                                                       RemoteEntryPtr entry, RemoteEntryList& queue)
{
    if (!entry->isDir()) {
        if (!QFileInfo(entry->path).isFile() || m_downloadOverwrite)
            queue.append(entry);
        co_return;
    }
    if (!QFileInfo(entry->path).isDir())
        QDir().mkpath(entry->path);
    QPointer<WebdavController> self(this);
    const QString remoteFolder = remotePathOfLocal(*entry);
    const WebdavListing listing = co_await client->readFolder(remoteFolder);
    if (!self)
        co_return;
    if (!listing.result.ok) {
        showToast(QStringLiteral("获取信息异常：") + listing.result.error);
        co_return;
    }
    for (const WebdavItem& item : listing.items) {
        const QString local = safeLocalPathOfRemote(item.path);
        if (local.isEmpty())
            continue;
        const RemoteEntryPtr member =
            makeRemoteEntry(item.name, item.isDir ? QStringLiteral("dir") : QStringLiteral("file"), local);
        co_await collectWebdavDownloads(client, member, queue);
        if (!self)
            co_return;
    }
}

QCoro::Task<> WebdavController::uploadSelectedWebdav()
{
    auto client = clientOrSettings();
    if (!client)
        co_return;
    QPointer<WebdavController> self(this);
    m_remoteCache.clear();
    const quint64 generation = beginRun(m_upload, QStringLiteral("正在获取上传列表"));
    const auto current = runGoesOn(m_upload, generation);
    // Each run gathers its own queue: a stopped run still finishing its walk must not add to the next one's.
    RemoteEntryList queue;
    const RemoteEntryList selected = m_localList;
    for (const RemoteEntryPtr& entry : selected) {
        if (!entry->isSelected())
            continue;
        const auto holder = makeRemoteEntry(QString(), QStringLiteral("dir"), QFileInfo(entry->path).path());
        const QString folder = remotePathOfLocal(*holder);
        const bool compared = co_await compareWithWebdav(client, entry, folder, queue);
        if (!self)
            co_return;
        if (!compared) {
            showToast(QStringLiteral("出现异常，无法比对服务器上的文件。"));
            break;
        }
        if (!current())
            break;
    }
    if (!self)
        co_return;
    m_upload.status = QStringLiteral("创建文件夹");
    Q_EMIT uploadRunChanged();
    RemoteEntryList files;
    for (const RemoteEntryPtr& entry : queue) {
        if (!entry->isDir()) {
            files.append(entry);
            continue;
        }
        if (!current())
            break;
        const QString remote = remotePathOfLocal(*entry);
        m_upload.status = QStringLiteral("创建文件夹 ") + remote;
        Q_EMIT uploadRunChanged();
        const WebdavResult made = co_await client->makeFolderWithParents(remote);
        if (!self)
            co_return;
        if (!made.ok) {
            endRun(m_upload, generation,
                   QStringLiteral("上传失败：") + entry->name + QLatin1Char(' ') + made.error);
            co_return;
        }
    }
    const qsizetype n = files.size();
    for (qsizetype k = 0; k < n; ++k) {
        if (!current())
            break;
        const RemoteEntryPtr& entry = files.at(k);
        const WebdavClient::Progress progress =
            beginRunStep(m_upload, generation, QStringLiteral("正在上传 ") + entry->name, k, n);
        const QString remote = remotePathOfLocal(*entry);
        const WebdavResult sent = co_await client->upload(entry->path, remote, progress);
        if (!self)
            co_return;
        if (!sent.ok) {
            endRun(m_upload, generation,
                   QStringLiteral("上传失败：") + entry->name + QLatin1Char(' ') + sent.error);
            co_return;
        }
        entry->present = true;
    }
    endRun(m_upload, generation, QStringLiteral("上传完毕"));
}

QCoro::Task<bool> WebdavController::compareWithWebdav(std::shared_ptr<WebdavClient> client,
                                                      RemoteEntryPtr entry, QString folder,
                                                      RemoteEntryList& queue)
{
    folder = webdavFolderPath(folder);
    QPointer<WebdavController> self(this);
    if (!m_remoteCache.contains(folder)) {
        const WebdavListing listing = co_await client->readFolder(folder);
        if (!self)
            co_return false;
        if (listing.unreadable)
            co_return false;
        if (!listing.result.ok)
            logError(QStringLiteral("webdav read dir"), folder + QLatin1Char(' ') + listing.result.error);
        m_remoteCache.insert(folder, listing.result.ok ? listing.items : QList<WebdavItem>());
    }
    const QList<WebdavItem> items = m_remoteCache.value(folder);
    const QString remote = remotePathOfLocal(*entry);
    const bool present = std::any_of(items.begin(), items.end(), [&](const WebdavItem& item) {
        return item.isDir == entry->isDir() && item.path == remote;
    });
    entry->present = present;
    if (!entry->isDir()) {
        if (!present || m_uploadOverwrite)
            queue.append(entry);
        co_return true;
    }
    // A linked folder may lead back up the tree, and the walk would never end.
    if (QFileInfo(entry->path).isSymLink()) {
        logError(QStringLiteral("webdav upload"), QStringLiteral("skipped the linked folder ") + entry->name);
        co_return true;
    }
    // A folder gone since it was listed, or closed to us, lists as empty: the run would make it on
    // the server and end as if everything in it had gone up.
    const QFileInfo folderInfo(entry->path);
    if (!folderInfo.isDir() || !folderInfo.isReadable() || !folderInfo.isExecutable()) {
        logError(QStringLiteral("webdav upload"),
                 QStringLiteral("cannot list the local folder ") + entry->name);
        co_return false;
    }
    if (!present)
        queue.append(entry);
    // A named list: GCC 12 mishandles a co_await inside a range-for over a temporary.
    const RemoteEntryList members = localMembers(entry->path);
    for (const RemoteEntryPtr& member : members) {
        const bool compared = co_await compareWithWebdav(client, member, remote, queue);
        if (!self || !compared)
            co_return false;
    }
    co_return true;
}

QCoro::Task<> WebdavController::deleteSelectedWebdav()
{
    auto client = clientOrSettings();
    if (!client)
        co_return;
    QPointer<WebdavController> self(this);
    const RemoteEntryList list = m_remoteList;
    const QString folder = m_remoteFolder;
    for (const RemoteEntryPtr& entry : list) {
        if (!entry->isSelected())
            continue;
        const QString remote = remotePathOfLocal(*entry);
        const WebdavResult removed = co_await client->remove(remote);
        if (!self)
            co_return;
        if (!removed.ok) {
            showToast(QStringLiteral("出现异常 ") + removed.error);
            // What is left on the server is what the list should show.
            openWebdavDirectory(folder);
            co_return;
        }
    }
    m_remoteList.erase(std::remove_if(m_remoteList.begin(), m_remoteList.end(),
                                      [](const RemoteEntryPtr& entry) { return entry->isSelected(); }),
                       m_remoteList.end());
    Q_EMIT remoteListChanged();
}

void WebdavController::deleteSelectedLocal()
{
    const QString root = m_localRoot->path;
    for (const RemoteEntryPtr& entry : m_localList) {
        if (!entry->isSelected())
            continue;
        if (!entry->isDir()) {
            if (!deleteFileInside(entry->path, {root}))
                logError(QStringLiteral("deleteFile"), QStringLiteral("could not delete ") + entry->path);
        } else {
            deleteLocalDirectory(entry->path, root);
        }
    }
    m_localList.erase(std::remove_if(m_localList.begin(), m_localList.end(),
                                     [](const RemoteEntryPtr& entry) { return entry->isSelected(); }),
                      m_localList.end());
    Q_EMIT localListChanged();
}
