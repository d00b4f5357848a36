/*
 * Backs a page with two panes, the local data folder and its counterpart on a WebDAV server, and
 * moves or deletes the checked entries between them. The saved settings give the client for a
 * transfer; connectWebdav saves them only after the server has accepted them. Remote entries carry
 * the local path they map to, and remotePathOfLocal turns it back for a request. Disk work runs on
 * worker threads, network work in coroutines that check a QPointer after a wait before they touch
 * members. Generation counters let a late answer or a superseded run notice that it no longer
 * counts.
 */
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

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include "velmora_build_settings.h"

namespace {
// Has no leading slash, being relative to the service address. localPathOfRemote strips it from
// paths of that form and kRemoteRoot from those that start with a slash.
const QString kRootFolder = QStringLiteral("Velmora");
const QString kNoSettings = QStringLiteral("无法连接，请检查配置。");

// Folders first ("dir" sorts before "file"), then names by code unit.
template <typename Entry> bool listsBefore(const Entry& a, const Entry& b)
{
    if (a.type != b.type)
        return a.type < b.type;
    return a.name < b.name;
}

// The comparison is case-sensitive: among the files "Zoo" comes before "apple". Entries equal in
// type and name keep the order they came in.
void sortEntries(RemoteEntryList& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const RemoteEntryPtr& a, const RemoteEntryPtr& b) { return listsBefore(*a, *b); });
}

// The flag is cleared on the whole list first because crumbs can be reused: the local root crumb
// is the same m_localRoot object in each local list and would otherwise stay marked from an
// earlier one.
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
    // Only Windows uses the backslash as a separator. Elsewhere it is a legal character of a file
    // name and must reach the server unchanged.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    return path;
}

// What a worker thread reads of a local folder; the entries, being QObjects, are made on the UI thread.
struct LocalMember
{
    QString name;
    // Either "dir" or "file", the same words RemoteEntry uses, so listsBefore can order both
    // kinds.
    QString type;
    QString path;
};

struct LocalFolder
{
    // Set only when the caller asked to skip links; members is then empty because nothing was
    // read.
    bool linked = false;
    // Tells a folder that could not be listed from one that is really empty; both have no members.
    bool unreadable = false;
    QList<LocalMember> members;
};

// Runs on a worker thread. A linked folder is left unread when skipLinked is set.
LocalFolder readLocalFolder(const QString& folder, bool skipLinked, bool sorted)
{
    LocalFolder read;
    // Asked before isDir(), which follows links: a link to a folder would pass there as an
    // ordinary folder.
    if (skipLinked && QFileInfo(folder).isSymLink()) {
        read.linked = true;
        return read;
    }
    const QFileInfo info(folder);
    // On Unix a folder needs the execute permission as well, or its names could be read but the
    // files behind them not reached. A path that no longer exists fails isDir() and ends here too.
    if (!info.isDir() || !info.isReadable() || !info.isExecutable()) {
        read.unreadable = true;
        return read;
    }
    // Without Hidden, dot files would be missing from the list and so would never be uploaded.
    const QFileInfoList infos =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    read.members.reserve(infos.size());
    for (const QFileInfo& info : infos) {
        // isFile() follows links, so a link to a file is listed as a file and a link to a folder
        // as a dir.
        read.members.append({info.fileName(), info.isFile() ? QStringLiteral("file") : QStringLiteral("dir"),
                             info.filePath()});
    }
    if (sorted) {
        // The order of sortEntries, done here so the UI thread only makes the entries.
        std::stable_sort(read.members.begin(), read.members.end(), listsBefore<LocalMember>);
    }
    return read;
}

QFuture<LocalFolder> readLocalFolderLater(const QString& folder, bool skipLinked, bool sorted)
{
    // QtConcurrent::run keeps its own copies of the arguments, so the caller's string may go away
    // before the worker starts.
    return QtConcurrent::run(readLocalFolder, folder, skipLinked, sorted);
}

// Keeps the order of members, so a list the worker has sorted needs no second sort here.
RemoteEntryList entriesOf(const QList<LocalMember>& members)
{
    RemoteEntryList entries;
    entries.reserve(members.size());
    for (const LocalMember& member : members)
        entries.append(makeRemoteEntry(member.name, member.type, member.path));
    return entries;
}

// Makes the local folder (with its parents) on a worker thread and answers the names of the
// regular files already in it.
QFuture<QSet<QString>> makeLocalFolderLater(const QString& folder)
{
    return QtConcurrent::run([folder]() {
        // mkpath also succeeds on a folder that already exists. A folder made just now gives an
        // empty set, and the caller then counts each file in it as missing.
        QDir().mkpath(folder);
        const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        return QSet<QString>(names.begin(), names.end());
    });
}

// Makes the local folder (with its parents) on a worker thread, reading nothing of it.
QFuture<void> makeLocalFolderOnlyLater(const QString& folder)
{
    return QtConcurrent::run([folder]() { QDir().mkpath(folder); });
}

// The folder ("/a/b/") and each folder above it ("/a/"), as the set of known remote folders keeps them.
QStringList remoteFolderChain(const QString& folder)
{
    QStringList chain;
    QString prefix = QStringLiteral("/");
    // For "/a/b/" the pieces are "a" and "b", which give "/a/" and then "/a/b/". The server root
    // "/" is never part of the chain, so nobody tries to make it; with no pieces the chain is
    // empty.
    for (const QString& piece : webdavFolderPath(folder).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        prefix += piece + QLatin1Char('/');
        chain.append(prefix);
    }
    return chain;
}
} // namespace

WebdavController::WebdavController(QObject* parent)
    : BaseController(parent), m_passwordStore(new WebdavPasswordStore(this))
{
    // The fixed point of the path mapping: remotePathOfLocal and localPathOfRemote swap exactly
    // this path for the remote root and back.
    m_localRoot = makeRemoteEntry(QStringLiteral("根目录"), QStringLiteral("dir"), dataRootPath());
    m_currentLocal = m_localRoot;
    // The preferences are read once here; from then on the members are what a run looks at, and
    // the setters write changes back.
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
    // The coroutine can outlive the controller, since the page may close during a wait. After a
    // co_await, members may be touched only once self is found to be non-null.
    QPointer<WebdavController> self(this);
    // Loaded before anything else because webdavClientFromSettings, asked at the end of this
    // method, takes the password from this store.
    const QString password = co_await m_passwordStore->load();
    if (!self)
        co_return;
    m_urlField = PrefKeys::WebdavUrl.get();
    m_userField = PrefKeys::WebdavUserName.get();
    m_passwordField = password;
    Q_EMIT fieldsChanged();
    updateWebdavRootButtonText();
    co_await openLocalDirectory(m_localRoot);
    if (!self)
        co_return;
    // Set before the connection is tried, so whoever waits in started() does not wait for the
    // network.
    m_startDone = true;
    // The client built here is thrown away; it only shows that address, user and password are all
    // stored. connectWebdav makes its own from the fields filled above.
    if (webdavClientFromSettings())
        connectWebdav();
}

// Polls every 5 ms until startUp has read the local root folder. It also returns when the
// controller is destroyed, so a caller has to check for that itself.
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

// Counts overlapping jobs instead of holding a flag. Two folder readings that overlap take the
// count through 1, 2, 1, 0, and busyChanged goes out only at the first and the last step. Each
// call with true needs one with false, which the callers leave to a scope guard.
void WebdavController::setBusy(bool on)
{
    const bool was = isBusy();
    m_busy = std::max(0, m_busy + (on ? 1 : -1));
    if (was != isBusy())
        Q_EMIT busyChanged();
}

// View 0 is the file list, view 1 the settings form.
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

// Stored at once as a preference. A running upload reads the member anew for each file it
// compares, so a change applies to the files it has not reached yet.
void WebdavController::setUploadOverwrite(bool on)
{
    m_uploadOverwrite = on;
    PrefKeys::WebdavUploadOverwrite.set(on);
    Q_EMIT overwriteChanged();
}

// As with uploads, a walk still gathering files picks up the new value for those it has yet to
// look at.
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
    // The remote tab is read on demand: coming back to a filled list sends no request, while an
    // empty one leads to the root folder. Without stored settings this ends in the settings view,
    // through clientOrSettings.
    if (index == 1 && m_remoteList.isEmpty())
        openWebdavDirectory(kRootFolder);
}

void WebdavController::updateWebdavRootButtonText()
{
    // Depends on m_tabIndex, so changeTab calls this only after it has set the new index;
    // runAction branches on the same test to match the text shown.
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
    // The text stays empty until startUp or changeTab has set it, so a press before that does
    // nothing.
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

// One missing value is enough for false: the three are of use only together.
bool WebdavController::hasTestAccount()
{
    return BuildSettings::kWebdavTestUrl[0] != '\0' && BuildSettings::kWebdavTestUserName[0] != '\0' &&
           BuildSettings::kWebdavTestPassword[0] != '\0';
}

// Fills only the form. Nothing is saved until connectWebdav has succeeded with these values.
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
    // Stopping only clears the flag. The coroutine sees it at its next check through runGoesOn, so
    // a request already under way is not cut off.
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

// An empty text means the field is valid. The three checks run without stopping at the first
// failure, so the form can show the errors together.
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
    // Shared ownership lets a coroutine and those it calls hold the client across their waits,
    // whatever happens to the controller.
    auto client = std::make_shared<WebdavClient>(url, user, password);
    client->setHeader("content-type", "application/octet-stream");
    return client;
}

// Works from the saved settings, not from the form fields, so edits that were never connected do
// not reach a transfer. Returns null when one of the three is missing.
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
    // Before the form has been built there is nothing to show errors in, so the connection startUp
    // makes then skips the check.
    if (m_formBuilt && !validateForm())
        co_return;
    // Both permissions start open with a new connection. The root listing opened after a success
    // takes them back if it holds the markers.
    setUploadAllowed(true);
    setDeleteAllowed(true);
    // Copied before the waits, so what is saved below is what the server accepted, even if the
    // user goes on typing. Only the address is trimmed; spaces in the name or password may belong
    // to them.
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
    // Saved before openWebdavDirectory is called, because that method builds its client from the
    // stored values.
    PrefKeys::WebdavUrl.set(url);
    PrefKeys::WebdavUserName.set(user);
    m_passwordStore->store(password);
    resetScrollPosition();
    showToast(QStringLiteral("网盘连接成功"));
    openWebdavDirectory(kRootFolder);
    setWebdavView(0);
}

// The path comes from the server's listing, so it is checked against the data folder before it can
// name a local file. Callers skip the item when the answer is empty.
QString WebdavController::safeLocalPathOfRemote(const QString& remotePath) const
{
    const QString local = localPathOfRemote(remotePath);
    QString trimmed = local;
    // Drops the slash a remote folder path may end in, so "/a/" becomes "/a"; a lone "/" is kept.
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
    // A later call raises the counter, and this one then drops its answer after the wait. Without
    // that, a slow listing could replace the folder opened after it.
    const quint64 generation = ++m_remoteGeneration;
    m_remoteFolder = folder;
    // Emptied before the request, so entries of the previous folder cannot be checked and acted on
    // while m_remoteFolder already names the new one.
    m_remoteList.clear();
    m_remoteCrumbs.clear();
    Q_EMIT remoteListChanged();
    setBusy(true);
    // Runs on each way out of the coroutine, the early returns included, which keeps the busy
    // count balanced.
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
            // The markers are ordinary names in the listing that act as switches: they withdraw a
            // permission and are not shown as entries.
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
            // The entry holds the local counterpart of the item, not its remote path. Downloads
            // use it as the target, and remotePathOfLocal derives the address to request from it.
            list.append(makeRemoteEntry(item.name,
                                        item.isDir ? QStringLiteral("dir") : QStringLiteral("file"), local));
        }
    } else if (listing.unreadable) {
        showToast(QStringLiteral("获取文件列表失败：") + listing.result.error);
    } else if (folder == kRootFolder) {
        // A root folder that cannot be listed is taken as not made yet. If making it succeeds, the
        // page shows an empty list without a message.
        const WebdavResult made = co_await createWebdavRoot(client);
        if (!self || generation != m_remoteGeneration)
            co_return;
        if (!made.ok)
            showToast(QStringLiteral("获取文件列表失败"));
    }
    sortEntries(list);
    RemoteEntryList crumbs;
    // For "Velmora/a" the crumbs get the paths "/Velmora" and "/Velmora/a". These are remote
    // paths, unlike those of the list entries, and fit openWebdavDirectory as they are.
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

QCoro::Task<> WebdavController::openLocalDirectory(RemoteEntryPtr folder)
{
    if (!folder)
        co_return;
    QPointer<WebdavController> self(this);
    // deleteSelectedLocal compares this counter too, to learn whether a folder was opened while it
    // worked.
    const quint64 generation = ++m_localGeneration;
    m_currentLocal = folder;
    // The old list stays until the new one is read: the press that opened this folder is still
    // being handled by the rows and crumbs of the old one.
    setBusy(true);
    auto busyGuard = qScopeGuard([self]() {
        if (self)
            self->setBusy(false);
    });
    // Links are followed here, since a single level is read and cannot loop. Sorting is left to
    // the worker as well.
    const LocalFolder read = co_await readLocalFolderLater(folder->path, false, true);
    // A newer folder opened meanwhile, or the page closed: this listing is stale.
    if (!self || generation != m_localGeneration)
        co_return;
    const RemoteEntryList list = entriesOf(read.members);
    // Lines checked while the folder was read again keep their check.
    QSet<QString> checked;
    // Matched by path, because each reading makes new entry objects. After a move to another
    // folder no path matches, so nothing is checked.
    for (const RemoteEntryPtr& entry : std::as_const(m_localList)) {
        if (entry->isSelected())
            checked.insert(entry->path);
    }
    for (const RemoteEntryPtr& entry : list) {
        if (checked.contains(entry->path))
            entry->setSelected(true);
    }
    RemoteEntryList crumbs;
    // Both paths are cleaned so that the loop below can end on plain text equality; a trailing
    // slash on one of them would make the root look like a different folder.
    const QString rootPath = QDir::cleanPath(m_localRoot->path);
    QString path = QDir::cleanPath(folder->path);
    // A folder outside the data folder shows the root alone before it.
    if (isPathUnder(path, rootPath)) {
        // Climbs from the opened folder towards the root: with the root "/d" and the folder
        // "/d/a/b" it puts "b" and then "a" in front, and the root goes before them afterwards.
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
}

QString WebdavController::remotePathOfLocal(const RemoteEntry& entry) const
{
    QString path = entry.path;
    // The separator is part of the test so that a sibling does not match: with the root "/d",
    // "/data/x" starts with the same text but is not under it. Such a path keeps its own text and
    // is not moved under the remote root.
    const QString root = m_localRoot->path;
    // Only the leading data root is the local side; the same text deeper down is a name.
    if (path == root || path.startsWith(root + QLatin1Char('/')) || path.startsWith(root + QLatin1Char('\\')))
        path = kRemoteRoot + path.mid(root.size());
    path = nativeSeparatorsToSlash(path);
    // Folders end in a slash because compareWithWebdav matches this text against the item paths,
    // and the set of known folders is kept in the same form.
    if (entry.isDir() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString WebdavController::localPathOfRemote(const QString& remotePath) const
{
    const QString prefix = remotePath.startsWith(QLatin1Char('/')) ? kRemoteRoot : kRootFolder;
    // A path outside the remote root comes back unchanged; safeLocalPathOfRemote then decides
    // whether it may be used. The slash after the prefix stays in the remainder and joins it to
    // the local root.
    if (!remotePath.startsWith(prefix))
        return remotePath;
    return m_localRoot->path + remotePath.mid(prefix.size());
}

// Besides returning null it tells the user and switches to the settings view, so callers just
// stop. Each call makes a new client, and a run therefore keeps the settings it started with.
std::shared_ptr<WebdavClient> WebdavController::clientOrSettings()
{
    auto client = webdavClientFromSettings();
    if (!client) {
        showToast(kNoSettings);
        showWebdavSettings();
    }
    return client;
}

// Tells the runs apart by address, so it must be given m_upload or m_download itself, not a copy.
void WebdavController::emitRunChanged(const Run& run)
{
    if (&run == &m_upload)
        Q_EMIT uploadRunChanged();
    else
        Q_EMIT downloadRunChanged();
}

quint64 WebdavController::beginRun(Run& run, const QString& status)
{
    // Raising the number makes an older run of the same kind stale, even one still in a wait. The
    // returned value goes to the other run helpers.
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
    // The running flag alone would not do: after a stop and a new start it is true again, but the
    // old run holds 1 where the counter says 2. self is tested first because run is a member of
    // the controller.
    return [self, &run, generation]() { return self && run.running && run.generation == generation; };
}

WebdavClient::Progress WebdavController::beginRunStep(Run& run, quint64 generation, const QString& status,
                                                      qsizetype done, qsizetype count)
{
    run.status = status;
    // done counts the finished files, so the first of three shows "0/3".
    run.progress = QStringLiteral("%1/%2").arg(done).arg(count);
    run.fraction = 0;
    emitRunChanged(run);
    QPointer<WebdavController> self(this);
    return [this, self, &run, generation](qint64 sent, qint64 total) {
        // QtNetwork reports a total of -1 when the size is unknown, and an empty file has 0;
        // neither can be divided by. The generation test keeps a superseded transfer from moving
        // the bar of the new run.
        if (!self || run.generation != generation || total <= 0)
            return;
        // 512 of 2048 bytes give 0.25.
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

// A folder that answered proves that its parents exist, so the whole chain is remembered and
// makeRemoteFolder sends nothing for any of them.
void WebdavController::rememberRemoteFolder(const QString& folder)
{
    for (const QString& known : remoteFolderChain(folder))
        m_remoteFolders.insert(known);
}

QCoro::Task<WebdavResult> WebdavController::makeRemoteFolder(std::shared_ptr<WebdavClient> client,
                                                             QString folder)
{
    QPointer<WebdavController> self(this);
    // Top down, so no MKCOL meets a missing parent.
    const QStringList chain = remoteFolderChain(folder);
    for (const QString& step : chain) {
        // With "/a/" known, "/a/b/c/" costs two requests, for "/a/b/" and "/a/b/c/". A step enters
        // the set only after it succeeded, so a failed one is tried again by the next call.
        if (m_remoteFolders.contains(step))
            continue;
        const WebdavResult made = co_await client->makeFolder(step);
        if (!self)
            co_return WebdavResult::failure(QStringLiteral("closed"));
        if (!made.ok)
            co_return made;
        m_remoteFolders.insert(step);
    }
    co_return WebdavResult{};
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
    // A copy of the list: m_remoteList may be replaced during the waits, and the shared pointers
    // keep these entries alive.
    const RemoteEntryList selected = m_remoteList;
    for (const RemoteEntryPtr& entry : selected) {
        if (!entry->isSelected())
            continue;
        // The queue is passed by reference into another coroutine. That holds because this frame
        // stays alive while it waits for the callee.
        co_await collectWebdavDownloads(client, entry, queue);
        if (!current())
            break;
    }
    if (!self)
        co_return;
    const qsizetype n = queue.size();
    // Each local folder is made once a run, on a worker thread; the walk read the names already.
    QSet<QString> madeFolders;
    for (qsizetype i = 0; i < n; ++i) {
        if (!current())
            break;
        // The reference stays valid across the waits below because nothing adds to the queue once
        // the walk is over.
        const RemoteEntryPtr& item = queue.at(i);
        // Arguments are named before the wait: the compiler mishandles temporaries inside a co_await.
        const WebdavClient::Progress progress =
            beginRunStep(m_download, generation, QStringLiteral("正在下载 ") + item->name, i, n);
        const QString localFolder = QFileInfo(item->path).path();
        if (!madeFolders.contains(localFolder)) {
            co_await makeLocalFolderOnlyLater(localFolder);
            if (!self)
                co_return;
            if (!current())
                break;
            // Entered only after the worker is done: ten files of one folder make it once, and the
            // other nine go straight to the request.
            madeFolders.insert(localFolder);
        }
        const QString remote = remotePathOfLocal(*item);
        const WebdavResult result = co_await client->download(remote, item->path, progress);
        if (!self)
            co_return;
        if (!result.ok) {
            endRun(m_download, generation,
                   QStringLiteral("下载失败：") + item->name + QLatin1Char(' ') + result.error);
            // Read again after a failure too, because the files fetched before it are already on
            // disk.
            co_await openLocalDirectory(m_currentLocal);
            co_return;
        }
    }
    endRun(m_download, generation, QStringLiteral("下载完成"));
    co_await openLocalDirectory(m_currentLocal);
}

// Walks depth first and queues files only. Folders are made locally on the way, so an empty remote
// folder still appears on disk.
QCoro::Task<> WebdavController::collectWebdavDownloads(std::shared_ptr<WebdavClient> client,
                                                       RemoteEntryPtr entry, RemoteEntryList& queue)
{
    QPointer<WebdavController> self(this);
    if (!entry->isDir()) {
        // The worker gets a plain string, since the entry is a QObject and stays on its own
        // thread.
        const QString path = entry->path;
        // A named future: GCC 12 mishandles a temporary lambda inside a co_await.
        QFuture<bool> checked = QtConcurrent::run([path]() { return QFileInfo(path).isFile(); });
        const bool exists = co_await checked;
        if (!self)
            co_return;
        // A file already on disk is left out unless overwriting is on, so repeating a run fetches
        // only what is missing.
        if (!exists || m_downloadOverwrite)
            queue.append(entry);
        co_return;
    }
    const QSet<QString> localFiles = co_await makeLocalFolderLater(entry->path);
    if (!self)
        co_return;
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
        if (!member->isDir()) {
            // The folder's files were read with it: no check a file.
            if (!localFiles.contains(QFileInfo(local).fileName()) || m_downloadOverwrite)
                queue.append(member);
            continue;
        }
        // The member's local path names the folder to make and, mapped back, the remote folder to
        // list, so the recursion needs no second path.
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
    // What is known of the server holds for one run only, because its folders may change between
    // runs.
    m_remoteCache.clear();
    m_remoteFolders.clear();
    const quint64 generation = beginRun(m_upload, QStringLiteral("正在获取上传列表"));
    const auto current = runGoesOn(m_upload, generation);
    // What was checked when the run started; the list may be read again during the probe.
    const RemoteEntryList selected = m_localList;
    // One probe a run, not one a file.
    const WebdavResult reachable = co_await client->ping();
    if (!self)
        co_return;
    if (!reachable.ok) {
        endRun(m_upload, generation, QStringLiteral("上传失败：") + reachable.error);
        co_return;
    }
    // Each run gathers its own queue: a stopped run still finishing its walk must not add to the next one's.
    RemoteEntryList queue;
    for (const RemoteEntryPtr& entry : selected) {
        if (!entry->isSelected())
            continue;
        // A throwaway entry for the parent folder, made so that remotePathOfLocal can map it: for
        // "a/x.txt" under the data root it gives the remote folder "a/" under the remote root,
        // trailing slash included.
        const auto holder = makeRemoteEntry(QString(), QStringLiteral("dir"), QFileInfo(entry->path).path());
        const QString folder = remotePathOfLocal(*holder);
        const bool compared = co_await compareWithWebdav(client, entry, folder, queue, generation);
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
    // Splits the queue: folders are made in this loop and files only collected, so no file is sent
    // before the folder loop has ended.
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
        const WebdavResult made = co_await makeRemoteFolder(client, remote);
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
        // Its folder was found or made earlier in the run, unless it sits above the compared folders.
        const QString parent = remote.left(remote.lastIndexOf(QLatin1Char('/')) + 1);
        const WebdavResult folder = co_await makeRemoteFolder(client, parent);
        if (!self)
            co_return;
        if (!folder.ok) {
            endRun(m_upload, generation,
                   QStringLiteral("上传失败：") + entry->name + QLatin1Char(' ') + folder.error);
            co_return;
        }
        const WebdavResult sent = co_await client->upload(entry->path, remote, progress);
        if (!self)
            co_return;
        if (!sent.ok) {
            endRun(m_upload, generation,
                   QStringLiteral("上传失败：") + entry->name + QLatin1Char(' ') + sent.error);
            co_return;
        }
        // The entry object is the one compared earlier, so a file checked directly in the local
        // list now shows as being on the server.
        entry->present = true;
    }
    endRun(m_upload, generation, QStringLiteral("上传完毕"));
}

// Compares one entry with the server and, for a folder, all it can reach below it. What must be
// made or sent is added to the queue. False means the comparison could not be done; a stopped run
// or a skipped link still answers true.
QCoro::Task<bool> WebdavController::compareWithWebdav(std::shared_ptr<WebdavClient> client,
                                                      RemoteEntryPtr entry, QString folder,
                                                      RemoteEntryList& queue, quint64 generation)
{
    // Brought to one form first, because it serves as the key of m_remoteCache.
    folder = webdavFolderPath(folder);
    QPointer<WebdavController> self(this);
    const auto current = runGoesOn(m_upload, generation);
    // One listing serves a whole folder: five hundred checked files side by side cost a single
    // request.
    if (!m_remoteCache.contains(folder)) {
        const WebdavListing listing = co_await client->readFolder(folder);
        if (!self)
            co_return false;
        // The server has answered but its contents are unknown; taking them as empty would mark
        // files as missing that are there.
        if (listing.unreadable)
            co_return false;
        if (!listing.result.ok)
            logError(QStringLiteral("webdav read dir"), folder + QLatin1Char(' ') + listing.result.error);
        // Any other failure is taken as a folder that does not exist yet. It is cached as an empty
        // list, so what belongs in it counts as missing and is not asked for again.
        m_remoteCache.insert(folder, listing.result.ok ? listing.items : QList<WebdavItem>());
        if (listing.result.ok)
            rememberRemoteFolder(folder);
    }
    const QList<WebdavItem> items = m_remoteCache.value(folder);
    const QString remote = remotePathOfLocal(*entry);
    const bool present = std::any_of(items.begin(), items.end(), [&](const WebdavItem& item) {
        // The kind must match too: a remote folder named like a local file does not count as that
        // file.
        return item.isDir == entry->isDir() && item.path == remote;
    });
    entry->present = present;
    if (!entry->isDir()) {
        if (!present || m_uploadOverwrite)
            queue.append(entry);
        co_return true;
    }
    // A linked folder may lead back up the tree, and the walk would never end.
    const LocalFolder read = co_await readLocalFolderLater(entry->path, true, false);
    if (!self)
        co_return false;
    // A stopped run ends its walk here; the run itself sees it stopped.
    if (!current())
        co_return true;
    if (read.linked) {
        logError(QStringLiteral("webdav upload"), QStringLiteral("skipped the linked folder ") + entry->name);
        co_return true;
    }
    // A folder gone since it was listed, or closed to us, would list as empty: the run would make
    // it on the server and end as if everything in it had gone up.
    if (read.unreadable) {
        logError(QStringLiteral("webdav upload"),
                 QStringLiteral("cannot list the local folder ") + entry->name);
        co_return false;
    }
    // A folder found on the server needs no request. A missing one is queued before its members
    // are walked, which puts parents ahead of their children in the queue.
    if (present)
        rememberRemoteFolder(remote);
    else
        queue.append(entry);
    // A named list: GCC 12 mishandles a co_await inside a range-for over a temporary.
    const RemoteEntryList members = entriesOf(read.members);
    for (const RemoteEntryPtr& member : members) {
        const bool compared = co_await compareWithWebdav(client, member, remote, queue, generation);
        if (!self || !compared)
            co_return false;
        if (!current())
            co_return true;
    }
    co_return true;
}

QCoro::Task<> WebdavController::deleteSelectedWebdav()
{
    auto client = clientOrSettings();
    if (!client)
        co_return;
    QPointer<WebdavController> self(this);
    // A copy, because opening another folder during a wait replaces m_remoteList.
    const RemoteEntryList list = m_remoteList;
    // Noted before the first wait, so a failure reads the folder the deletion began in, whatever
    // was opened since.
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

QCoro::Task<> WebdavController::deleteSelectedLocal()
{
    const QString root = m_localRoot->path;
    RemoteEntryList chosen;
    // Plain paths and flags for the worker; the entries themselves are QObjects and stay on this
    // thread.
    QList<QPair<QString, bool>> targets;
    for (const RemoteEntryPtr& entry : m_localList) {
        if (!entry->isSelected())
            continue;
        chosen.append(entry);
        targets.append({entry->path, entry->isDir()});
    }
    if (chosen.isEmpty())
        co_return;
    QPointer<WebdavController> self(this);
    // Only read, not raised: deleting does not invalidate a folder reading under way, but notices
    // afterwards if one was started.
    const quint64 generation = m_localGeneration;
    setBusy(true);
    auto busyGuard = qScopeGuard([self]() {
        if (self)
            self->setBusy(false);
    });
    // A folder of thousands of files takes a while to remove: a worker does it.
    QFuture<QStringList> deleting = QtConcurrent::run([targets, root]() {
        QStringList failures;
        for (const auto& [path, isDir] : targets) {
            if (isDir)
                deleteLocalDirectory(path, root);
            else if (!deleteFileInside(path, {root}))
                failures.append(path);
        }
        return failures;
    });
    const QStringList failed = co_await deleting;
    if (!self)
        co_return;
    for (const QString& path : failed)
        logError(QStringLiteral("deleteFile"), QStringLiteral("could not delete ") + path);
    if (generation != m_localGeneration) {
        // A folder opened meanwhile may have been read before the files went.
        openLocalDirectory(m_currentLocal);
        co_return;
    }
    // Goes by the entries picked at the start, not by the present check marks: a row checked while
    // the worker ran was not deleted and has to stay.
    m_localList.erase(std::remove_if(m_localList.begin(), m_localList.end(),
                                     [&](const RemoteEntryPtr& entry) { return chosen.contains(entry); }),
                      m_localList.end());
    Q_EMIT localListChanged();
}
