/*
 * Loads the lyric tasks of one book into three lists, one per tab, and keeps a filtered view of
 * the shown tab and a current pick. A finished load, a tab change and a new filter text end in
 * filterTasks, which rebuilds the view and may move the pick through selectTask; that tells the
 * song notifier and opens the lyrics. Tab titles and lists share their index, so their order must
 * stay the same. The fetches go through m_service, which setService can replace.
 */
#include "app/songs/lrc_task_list_controller.h"

#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/core/toast_util.h"
#include "app/library/model/song.h"
#include "app/library/song_book_store.h"
#include "app/library/song_notifier.h"
#include "app/service/lyric_api.h"
#include "app/songs/lyrics_editor_opener.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <algorithm>
#include <array>

namespace {
const QString kToEdit = QStringLiteral("待编辑");
const QString kEdited = QStringLiteral("已编辑");
const QString kToCheck = QStringLiteral("待审核");

// Awaits three tasks started together.
QCoro::Task<std::array<RequestResult<QList<LrcTaskItem>>, 3>>
awaitAll(QCoro::Task<RequestResult<QList<LrcTaskItem>>> a, QCoro::Task<RequestResult<QList<LrcTaskItem>>> b,
         QCoro::Task<RequestResult<QList<LrcTaskItem>>> c)
{
    // QCoro tasks run from the moment they are created, so waiting in turn takes only as long as
    // the slowest one; the results keep the order of the arguments.
    auto first = co_await std::move(a);
    auto second = co_await std::move(b);
    auto third = co_await std::move(c);
    co_return std::array<RequestResult<QList<LrcTaskItem>>, 3>{std::move(first), std::move(second),
                                                               std::move(third)};
}
} // namespace

LrcTaskListController::Service LrcTaskListController::defaultService()
{
    return Service{
        [](QString path, qint64 bookId) { return fetchLrcTaskList(std::move(path), bookId); },
        [](QString loginName) { return isLrcAuditor(std::move(loginName)); },
        [](SongBookPtr book) { return SongBookStore::current()->loadSongsIfStale(std::move(book)); },
        [](qint64 musicId, const SongPtr& score) {
            // Looked up at each call, so an opener registered later is still found; with none,
            // nothing opens.
            if (const auto opener = Registry::service<LyricsEditorOpener>())
                opener->showLyricsFor(musicId, score);
        },
    };
}

LrcTaskListController::LrcTaskListController(QObject* parent)
    : BaseController(parent), m_service(defaultService()), m_tabTitles{kToEdit, kEdited, kToCheck},
      m_notifier(new SongNotifier(this))
{
}

QList<SongBookPtr> LrcTaskListController::books() const
{
    return SongBookStore::current()->books();
}

void LrcTaskListController::onStart()
{
    BaseController::onStart();
    const QList<SongBookPtr> all = books();
    if (!m_book && !all.isEmpty())
        m_book = all.constFirst();
    if (m_book)
        loadLrcTasks(m_book);
}

const QList<LrcTaskItem>& LrcTaskListController::list(int index) const
{
    // Clamped, so an index out of range yields the nearest list instead of reading past the array.
    return m_lists[qBound(0, index, 2)];
}

void LrcTaskListController::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

QCoro::Task<> LrcTaskListController::selectTaskBook(SongBookPtr book)
{
    if (!book)
        co_return;
    m_book = book;
    co_await loadLrcTasks(book);
}

QCoro::Task<> LrcTaskListController::loadLrcTasks(SongBookPtr book)
{
    if (!book)
        co_return;
    QPointer<LrcTaskListController> self(this);
    // A later book's lists win over a slower earlier load.
    const quint64 generation = ++m_loadGeneration;
    for (auto& list : m_lists)
        list.clear();
    setLoading(true);
    // The songs must be in the book first, since the tasks are matched against book->songs below.
    co_await m_service.loadSongs(book);
    // A superseded load leaves the loading flag alone, because the flag now belongs to the newer
    // load.
    if (!self || generation != m_loadGeneration)
        co_return;
    const qint64 bookId = book->id;
    auto results = co_await awaitAll(m_service.fetchList(QString::fromUtf16(kToEditPath), bookId),
                                     m_service.fetchList(QString::fromUtf16(kEditedPath), bookId),
                                     m_service.fetchList(QString::fromUtf16(kToCheckPath), bookId));
    if (!self || generation != m_loadGeneration)
        co_return;
    setLoading(false);
    QString error;
    for (int i = 0; i < 3; ++i) {
        if (!results[i].success()) {
            // One failed list does not stop the others; with several failures the last text is the
            // one shown.
            error = requestResultErrorText(results[i]);
            continue;
        }
        for (LrcTaskItem item : results[i].data()) {
            const auto score =
                std::find_if(book->songs.cbegin(), book->songs.cend(),
                             [&](const SongPtr& song) { return song && song->id == item.imageId; });
            // A task whose score is not in the book is dropped, so the stored items have a score.
            if (score == book->songs.cend())
                continue;
            item.score = *score;
            m_lists[i].append(item);
        }
    }
    if (!error.isEmpty())
        showToast(error);
    filterTasks(m_filter);
}

void LrcTaskListController::filterTasks(const QString& text)
{
    m_filter = text;
    m_visible.clear();
    for (const LrcTaskItem& item : list(m_tabIndex)) {
        if (!item.score)
            continue;
        // Filter "12" keeps the numbers 12, 112 and 120; titles match case-sensitively.
        if (text.isEmpty() || QString::number(item.score->no).contains(text) ||
            item.score->name.contains(text))
            m_visible.append(item);
    }
    Q_EMIT visibleChanged();
    const bool currentVisible =
        m_current && std::any_of(m_visible.cbegin(), m_visible.cend(),
                                 [&](const LrcTaskItem& i) { return i.musicId == m_current->musicId; });
    // The pick stays while it is still visible; otherwise the first row takes over, and an empty
    // view leaves the old pick.
    if (!currentVisible && !m_visible.isEmpty())
        selectTask(m_visible.constFirst());
}

void LrcTaskListController::selectTask(const LrcTaskItem& item)
{
    // A repeated pick of the same musicId stops here, so it does not open the lyrics again.
    if (m_current && m_current->musicId == item.musicId)
        return;
    if (item.score && m_notifier->currentSong() != item.score)
        m_notifier->setCurrentSong(item.score);
    m_current = item;
    Q_EMIT currentChanged();
    if (m_service.showLyricsFor)
        m_service.showLyricsFor(item.musicId, item.score);
}

void LrcTaskListController::selectTab(int index)
{
    // Bounded by the titles, so index 2 is refused once the review tab is gone.
    if (index < 0 || index >= m_tabTitles.size())
        return;
    m_tabIndex = index;
    Q_EMIT tabsChanged();
    filterTasks(m_filter);
}

QCoro::Task<bool> LrcTaskListController::checkLrcAuditor()
{
    QPointer<LrcTaskListController> self(this);
    const auto result = co_await m_service.isAuditor(PrefKeys::LoginName.get());
    if (!self || !result.success())
        co_return false;
    // Only a definite "no" removes the tab; a failed request answers false but leaves it. It is
    // the last title, so the indices of the other two still match m_lists.
    if (!result.data() && !m_reviewTabRemoved) {
        m_reviewTabRemoved = true;
        m_tabTitles.removeAll(kToCheck);
        Q_EMIT tabsChanged();
        // The review tab was the one shown: go back to the first.
        if (m_tabIndex >= m_tabTitles.size())
            selectTab(0);
    }
    co_return result.data();
}

QString LrcTaskListController::rowTitle(const LrcTaskItem& item)
{
    if (!item.score)
        return QString();
    return (item.score->isAddendum ? QStringLiteral("附") : QString()) + QString::number(item.score->no) +
           item.score->multiTag + QLatin1Char(' ') + item.score->name;
}

QString LrcTaskListController::rowSubtitle(const LrcTaskItem& item)
{
    return item.singer + QLatin1Char(' ') + QString::number(item.size);
}
