#include "app/transfer/download_controller.h"

#include "app/core/app_environment.h"
#include "app/core/logger.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/sheet_service.h"
#include "app/core/time_utils.h"
#include "app/core/toast_util.h"
#include "app/library/song_book_store.h"
#include "app/service/catalogue_api.h"
#include "app/service/download_urls.h"
#include "app/service/file_download.h"
#include "app/service/host_list.h"
#include "app/service/rest_client.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace {
// The longest the queue runs through tasks without giving the event loop a turn.
constexpr qint64 kLongestTurnMs = 8;

// The chosen book's loaded song book; null when none of that name is loaded.
SongBookPtr loadedBookOf(const DownloadBook& book)
{
    return SongBookStore::current()->bookByName(book.bookName);
}

bool anyChoice(const DownloadBook& book)
{
    return book.scores || book.songs || book.accompaniments;
}

// One chosen book as the worker sees it: copies of its entries taken on the UI thread, so the
// loaded entries themselves are never read off it; the tasks refer to the loaded ones.
struct BookToPlan
{
    QString bookName;
    bool scores = false;
    bool songs = false;
    bool accompaniments = false;
    QList<Song> entries;
    QList<SongPtr> loadedEntries;
};

// The audio file of one kind to fetch, or "" when its file is present or it has no online id. An
// id below 1 is never fetched, even with a stale stored path.
QString missingAudio(const QString& localFile, qint64 onlineId, const QString& root)
{
    if (!localFile.isEmpty() || onlineId < 1)
        return QString();
    return SongBookStore::songAudioPathFor(onlineId, root);
}

QString missingScore(const Song& entry, const QString& root)
{
    const QString stored = entry.imagePath.value_or(QString());
    if (!stored.isEmpty()) {
        const QFileInfo info(stored);
        if (info.exists() && info.isFile() && info.size() == entry.fileSize)
            return QString();
    }
    return SongBookStore::scoreImagePathUnder(entry, root);
}

// Runs on a worker: every file check of the queue, thousands of them for whole books.
QList<DownloadTaskPtr> planMissingFiles(const QList<BookToPlan>& books, const QString& root)
{
    QList<DownloadTaskPtr> queue;
    for (const BookToPlan& book : books) {
        for (qsizetype i = 0; i < book.entries.size(); ++i) {
            const Song& entry = book.entries.at(i);
            const QString bookName = entry.bookName.value_or(book.bookName);
            auto add = [&](const QString& kind, const QString& path) {
                if (!path.isEmpty())
                    queue.append(DownloadTaskPtr::create(
                        DownloadTask{bookName, path, kind, false, book.loadedEntries.at(i)}));
            };
            if (book.scores)
                add(DownloadTask::kScore, missingScore(entry, root));
            if (book.songs)
                add(DownloadTask::kSong,
                    missingAudio(SongBookStore::localSongFileUnder(entry, root), entry.gId, root));
            if (book.accompaniments)
                add(DownloadTask::kAccompaniment,
                    missingAudio(SongBookStore::localAccompanimentFileUnder(entry, root), entry.bId, root));
        }
    }
    return queue;
}

// The first host of the service's list that serves the URL.
QSharedPointer<HostEntry> serverHostOf(const QString& url)
{
    const auto& config = HostList::currentHostConfig();
    if (!config)
        return {};
    for (const auto& host : config->downloadHosts) {
        if (host->matches(url))
            return host;
    }
    return {};
}
} // namespace

DownloadController::DownloadController(QObject* parent)
    : BaseController(parent), m_searchTimer(new QTimer(this))
{
    watchThemeColors();
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(kSearchDelayMs);
    connect(m_searchTimer, &QTimer::timeout, this, [this]() {
        m_filterText = m_pendingSearchText;
        applyFilter();
    });
}

void DownloadController::onStart()
{
    loadDownloadList();
}

void DownloadController::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

void DownloadController::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    Q_EMIT runningChanged();
}

void DownloadController::setProgress(double progress)
{
    if (qFuzzyCompare(m_progress + 1, progress + 1))
        return;
    m_progress = progress;
    Q_EMIT progressChanged();
}

QCoro::Task<> DownloadController::loadDownloadList()
{
    if (m_listRequested)
        co_return;
    m_listRequested = true;
    if (!isOnline()) {
        showToast(QStringLiteral("未联网"));
        co_return;
    }
    QPointer<DownloadController> self(this);
    setLoading(true);
    m_shownBooks.clear();
    Q_EMIT shownBooksChanged();
    const auto result = co_await fetchDownloadList();
    if (!self)
        co_return;
    if (result.success())
        setBooks(result.data());
    else
        showToast(requestResultErrorText(result));
    setLoading(false);
}

void DownloadController::setBooks(const QList<DownloadBook>& books)
{
    for (const DownloadBook& book : books)
        m_allBooks.append(DownloadBookPtr::create(book));
    applyFilter();
}

void DownloadController::setSearchText(const QString& text)
{
    // Each change starts the wait again, so a burst filters once, with its last text.
    m_pendingSearchText = text;
    m_searchTimer->start();
}

void DownloadController::applyFilter()
{
    m_shownBooks.clear();
    for (const auto& book : m_allBooks) {
        if (m_filterText.isEmpty() || book->bookName.contains(m_filterText))
            m_shownBooks.append(book);
    }
    Q_EMIT shownBooksChanged();
}

void DownloadController::toggleSelectAll()
{
    m_allSelected = !m_allSelected;
    Q_EMIT selectAllCaptionChanged();
    for (const auto& book : m_allBooks) {
        book->scores = m_allSelected;
        book->songs = m_allSelected && !book->gSize.isEmpty();
        book->accompaniments = m_allSelected && !book->bSize.isEmpty();
    }
    Q_EMIT bookChoicesChanged();
    if (m_allSelected)
        showToast(QStringLiteral("下载内容多，点击下载会有一段时间无响应。"));
}

void DownloadController::setChoice(const DownloadBookPtr& book, Choice choice, bool on)
{
    if (!book)
        return;
    bool& flag = choice == Choice::scores  ? book->scores
                 : choice == Choice::songs ? book->songs
                                           : book->accompaniments;
    if (flag == on)
        return;
    flag = on;
    Q_EMIT bookChanged(book);
}

QCoro::Task<> DownloadController::startOrStopDownloads()
{
    if (m_running) {
        // The worker sees the new generation before its next file and ends.
        ++m_generation;
        setRunning(false);
        co_return;
    }
    if (m_starting) {
        // A press while the queue is being prepared stops it; its late answer is dropped.
        cancelPreparation();
        co_return;
    }
    int chosen = 0;
    for (const auto& book : m_allBooks) {
        if (anyChoice(*book) && loadedBookOf(*book))
            ++chosen;
    }
    if (chosen == 0) {
        showToast(QStringLiteral("请选择要下载的内容"));
        co_return;
    }
    m_starting = true;
    QPointer<DownloadController> self(this);
    const quint64 generation = ++m_buildGeneration;
    setPreparing(true);
    // A stopped worker finishes its file first, so the new queue sees that file and no two
    // files of this page are in transit at once.
    if (m_fetching)
        co_await qCoro(this, &DownloadController::fetchingEnded);
    if (!self || generation != m_buildGeneration)
        co_return;
    const bool built = co_await buildDownloadQueue();
    if (!self || !built)
        co_return;
    m_starting = false;
    if (m_queue.isEmpty()) {
        showToast(QStringLiteral("您所选择的内容已经下载完成"));
        clearDownloadNotification();
        co_return;
    }
    if (PrefKeys::WifiDownloadOnly.get() && AppEnvironment::isMobileOnly()) {
        SheetRequest request;
        request.actionLabels = {QStringLiteral("继续")};
        request.onActionAsync = [self](int) -> QCoro::Task<bool> {
            if (self && !self->m_running)
                self->startRun();
            co_return true;
        };
        if (auto* sheets = SheetService::instance())
            sheets->showConfirmSheet(QStringLiteral("移动数据网络下载可能会产生大量流量费用，是否继续？"),
                                     request);
        co_return;
    }
    startRun();
}

void DownloadController::startRun()
{
    setRunning(true);
    runDownloadQueue();
}

QCoro::Task<bool> DownloadController::buildDownloadQueue()
{
    QPointer<DownloadController> self(this);
    const quint64 generation = ++m_buildGeneration;
    auto current = [self, generation]() { return self && self->m_buildGeneration == generation; };
    setPreparing(true);
    const auto idle = qScopeGuard([current, self]() {
        if (current())
            self->setPreparing(false);
    });
    notifyDownload(QStringLiteral("正在初始化..."), QString());
    // The books are taken as they stand now; a change of the list while a book loads does not
    // disturb this pass.
    const QList<DownloadBookPtr> books = m_allBooks;
    QList<BookToPlan> plans;
    for (const auto& book : books) {
        if (!anyChoice(*book))
            continue;
        const SongBookPtr loaded = loadedBookOf(*book);
        if (!loaded)
            continue;
        const auto store = SongBookStore::current();
        co_await store->loadSongsIfStale(loaded);
        if (!current())
            co_return false;
        BookToPlan plan{loaded->name, book->scores, book->songs, book->accompaniments, {}, {}};
        plan.entries.reserve(loaded->songs.size());
        plan.loadedEntries.reserve(loaded->songs.size());
        for (const SongPtr& entry : std::as_const(loaded->songs)) {
            if (!entry || entry->id < 1)
                continue;
            plan.loadedEntries.append(entry);
            plan.entries.append(*entry);
        }
        plans.append(std::move(plan));
    }
    auto planning = QtConcurrent::run(planMissingFiles, plans, dataRootPath());
    QList<DownloadTaskPtr> queue = co_await planning;
    // A stop or a newer pass meanwhile makes this answer stale.
    if (!current())
        co_return false;
    m_queue = queue;
    co_return true;
}

void DownloadController::cancelPreparation()
{
    ++m_buildGeneration;
    m_starting = false;
    setPreparing(false);
}

void DownloadController::setPreparing(bool preparing)
{
    if (m_preparing == preparing)
        return;
    m_preparing = preparing;
    Q_EMIT preparingChanged();
}

QString DownloadController::downloadTaskUrl(const DownloadTask& task)
{
    if (!task.entry)
        return QString();
    if (task.kind == DownloadTask::kScore)
        return DownloadUrls::scoreImageUrl(task.entry->id, true);
    if (task.kind == DownloadTask::kSong)
        return DownloadUrls::songDownloadUrl(task.entry->gId, 2);
    return DownloadUrls::songDownloadUrl(task.entry->bId, 2);
}

QString DownloadController::speedTextFor(const QString& url)
{
    const auto host = serverHostOf(url);
    const double speed = host ? host->averageSpeed() : 0;
    const QString group = host ? HostList::downloadGroupName(*host) : QString();
    return QString::number(speed, 'f', 2) + QStringLiteral("KB/s(") + group + QLatin1Char(')');
}

QCoro::Task<> DownloadController::runDownloadQueue()
{
    QPointer<DownloadController> self(this);
    const quint64 generation = ++m_generation;
    setProgress(0);
    auto current = [self, generation]() {
        return self && self->m_running && self->m_generation == generation;
    };
    int doneCount = 0;
    const int n = static_cast<int>(m_queue.size());
    int attempts = 0;
    // A copy: the list may be rebuilt by a newer run while this one waits on a file.
    const QList<DownloadTaskPtr> tasks = m_queue;
    // Tasks that fail before any request (no download host, a folder that cannot be made) come
    // back without waiting; the page gets a turn of the event loop between such runs of them.
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    for (const DownloadTaskPtr& task : tasks) {
        if (sinceTurn.elapsed() >= kLongestTurnMs) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            if (!self)
                co_return;
            sinceTurn.restart();
        }
        if (!current()) {
            clearDownloadNotification();
            co_return;
        }
        if (task->done)
            continue;
        m_statusText = task->bookName + QStringLiteral("  ") + QString::number(attempts) + QLatin1Char('/') +
                       QString::number(n);
        m_captionText = task->caption();
        const QString url = downloadTaskUrl(*task);
        m_speedText = speedTextFor(url);
        Q_EMIT statusChanged();

        DownloadOptions options;
        options.keepInCacheList = false;
        if (task->kind == DownloadTask::kScore && task->entry)
            options.expectedSize = task->entry->fileSize;
        m_fetching = true;
        auto result = RequestResult<QString>::failure(QStringLiteral("no download host"));
        if (!url.isEmpty())
            result = co_await downloadFile(url, task->path, options);
        if (!self)
            co_return;
        m_fetching = false;
        Q_EMIT fetchingEnded();
        if (result.success()) {
            if (task->kind == DownloadTask::kScore && task->entry)
                task->entry->imagePath = task->path;
            task->done = true;
        } else {
            logMessage(QStringLiteral("download queue failed: ") + task->path + QStringLiteral(" ") +
                       requestResultErrorText(result));
        }
        // A stopped or overtaken run only keeps the file it fetched; the newer queue is not its own.
        if (self->m_generation != generation)
            co_return;
        if (task->done) {
            ++doneCount;
            setProgress(m_queue.isEmpty() ? 0 : double(doneCount) / double(m_queue.size()));
            for (const auto& book : std::as_const(m_allBooks)) {
                if (book->bookName == task->bookName) {
                    Q_EMIT bookChanged(book);
                    break;
                }
            }
        }
        notifyDownload(QString::number(attempts + 1) + QLatin1Char('/') + QString::number(n),
                       QStringLiteral("正在下载《") + task->bookName + QStringLiteral("》") + m_captionText);
        notifyProgress(attempts + 1, n);
        ++attempts;
    }
    if (!current()) {
        clearDownloadNotification();
        co_return;
    }
    setRunning(false);
    clearDownloadNotification();
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                 [](const DownloadTaskPtr& task) { return task->done; }),
                  m_queue.end());
    if (m_queue.isEmpty())
        co_return;
    SheetRequest request;
    request.actionLabels = {QStringLiteral("继续下载")};
    request.onActionAsync = [self](int) -> QCoro::Task<bool> {
        if (self && !self->m_running && !self->m_starting)
            self->startRun();
        co_return true;
    };
    if (auto* sheets = SheetService::instance())
        sheets->showConfirmSheet(QStringLiteral("有") + QString::number(m_queue.size()) +
                                     QStringLiteral("个文件下载失败，是否继续尝试下载？"),
                                 request);
}

QCoro::Task<bool> DownloadController::notifyDownload(QString, QString)
{
    co_return false;
}

QCoro::Task<bool> DownloadController::notifyProgress(int, int)
{
    co_return false;
}

QCoro::Task<bool> DownloadController::clearDownloadNotification()
{
    co_return false;
}
