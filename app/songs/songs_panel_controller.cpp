/*
 * Fills five lists of music items, one for each tab, and emits changed when the view should read
 * them again. The first tab follows the score on screen through scoreShown, the next three come
 * from the online catalogue, and the last is built from the recorded scores in the book store.
 * Catalogue and recording lists load only while empty, so clearing a list is the way to force a
 * reload. Each tab has its own generation number, which lets a newer load of that tab discard the
 * older answer.
 */
#include "app/songs/songs_panel_controller.h"

#include "app/core/app_environment.h"
#include "app/core/files.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/core/toast_util.h"
#include "app/library/score_entries.h"
#include "app/library/song_book_store.h"
#include "app/service/music_api.h"
#include "app/songs/login_guard.h"
#include "app/viewer/score_panels.h"
#include "app/viewer/shown_score_observers.h"

#include <QPointer>
#include <QScopeGuard>

QStringList SongsPanelController::tabTitles()
{
    return {QStringLiteral("当前"), QStringLiteral("近期"), QStringLiteral("动态"), QStringLiteral("热门"),
            QStringLiteral("我的录音")};
}

void SongsPanelController::selectItem(int tab, MusicPtr item)
{
    // The range test protects the array index. Items are compared by pointer, so an equal song in
    // a newly built item counts as a new selection.
    if (tab < current || tab > record || m_selected[tab] == item)
        return;
    m_selected[tab] = std::move(item);
    Q_EMIT changed();
}

QCoro::Task<> SongsPanelController::loadOnlineSongsOfScore(SongPtr score)
{
    if (!score)
        co_return;
    if (!AppEnvironment::isOnline()) {
        showToast(QStringLiteral("未联网"));
        co_return;
    }
    // Remembered before the request, so a failed load is not repeated for the same score.
    if (m_loadedScore == score)
        co_return;
    m_loadedScore = score;
    QPointer<SongsPanelController> self(this);
    // Counted for this tab alone, so loading another tab does not cancel this request.
    const quint64 generation = ++m_generation[current];
    // A counter and not a flag, because loads of several tabs can overlap; busy() stays true until
    // the last one ends.
    ++m_busy;
    Q_EMIT changed();
    // Runs at every exit below, also when the answer is stale, so the count stays balanced. Its
    // changed signal comes after the lists are updated and so announces the new rows too.
    auto done = qScopeGuard([self]() {
        if (self) {
            --self->m_busy;
            Q_EMIT self->changed();
        }
    });
    const auto result = co_await fetchMusicOfScore(score->id);
    if (!self || generation != m_generation[current])
        co_return;
    if (result.success()) {
        m_lists[current].clear();
        for (const Music& music : result.data())
            m_lists[current] << makeMusicItem(music);
    } else {
        showToast(requestResultErrorText(result));
    }
    // Needs only the local recordings, so it is done after a failed request as well.
    moveRecordingOfScoreFirst(score);
}

void SongsPanelController::moveRecordingOfScoreFirst(const SongPtr& score)
{
    // Moves the first match to the top and keeps the order of the rest: with C matching, A, B, C
    // becomes C, A, B. The loop stops there because one recording is enough.
    QList<MusicPtr>& records = m_lists[record];
    for (qsizetype i = 0; i < records.size(); ++i) {
        const SongPtr& entry = records.at(i)->scoreEntry;
        if (entry && entry->isSameScore(*score)) {
            records.move(i, 0);
            break;
        }
    }
}

QCoro::Task<> SongsPanelController::loadCatalogueTab(int tab)
{
    if (tab < recent || tab > hottest)
        co_return;
    if (!AppEnvironment::isOnline()) {
        showToast(QStringLiteral("未联网"));
        co_return;
    }
    // A filled list is kept as it is; refreshCurrentTab and setOnlyFollowed clear it before they
    // load again.
    if (!m_lists[tab].isEmpty())
        co_return;
    QPointer<SongsPanelController> self(this);
    // Two loads can start while the list is still empty. The second raises the number, so the
    // first adds nothing and the rows do not appear twice.
    const quint64 generation = ++m_generation[tab];
    ++m_busy;
    Q_EMIT changed();
    auto done = qScopeGuard([self]() {
        if (self) {
            --self->m_busy;
            Q_EMIT self->changed();
        }
    });
    RequestResult<QList<Music>> result;
    if (tab == recent)
        result = co_await fetchRecentSongs();
    else if (tab == recommended)
        result = co_await fetchRecommendedSongs();
    else
        result = co_await fetchHottestSongs();
    if (!self || generation != m_generation[tab])
        co_return;
    if (!result.success()) {
        showToast(requestResultErrorText(result));
        co_return;
    }
    for (const Music& music : result.data()) {
        // Songs of books this catalogue does not hold could not show their score.
        const SongBookPtr book = SongBookStore::current()->bookById(music.bookId);
        if (!book || (m_onlyFollowed && !book->isFollowed))
            continue;
        m_lists[tab] << makeMusicItem(music);
    }
}

QCoro::Task<> SongsPanelController::loadRecordingList()
{
    // The list is read once while it is empty; a refresh or the followed-books switch empties it.
    if (!m_lists[record].isEmpty())
        co_return;
    QPointer<SongsPanelController> self(this);
    const quint64 generation = ++m_generation[record];
    const auto store = SongBookStore::current();
    const QList<SongPtr> scores = co_await store->recordedScores();
    if (!self || generation != m_generation[record])
        co_return;
    m_lists[record].clear();
    for (const SongPtr& score : scores) {
        // Recordings of books that are not loaded could not show their score.
        const SongBookPtr book = store->bookById(score->bookId);
        if (!book || (m_onlyFollowed && !book->isFollowed))
            continue;
        // A recording becomes an ordinary music row, with the book's name in the singer field.
        // scoreEntry ties the row to its score, which moveRecordingOfScoreFirst and
        // deleteRecording rely on.
        Music music;
        music.musicId = 0;
        music.imageId = score->id;
        music.bookId = score->bookId;
        music.name = score->name;
        music.singer = book->name;
        music.no = score->no;
        music.isAddendum = score->isAddendum;
        music.scoreEntry = score;
        music.localFile = score->recordingPath;
        m_lists[record] << makeMusicItem(music);
    }
    // The online load may have finished before the recordings were read, when there was nothing to
    // move, so the move is made here too.
    if (m_loadedScore)
        moveRecordingOfScoreFirst(m_loadedScore);
    Q_EMIT changed();
}

QCoro::Task<> SongsPanelController::onTabChanged(int index)
{
    if (index < current || index > record)
        co_return;
    // The tab is switched and announced before the load, so the view does not wait for the
    // network. The first tab starts no load here; scoreShown supplies it.
    m_tabIndex = index;
    Q_EMIT changed();
    if (index == record)
        co_await loadRecordingList();
    else if (index != current)
        co_await loadCatalogueTab(index);
}

QCoro::Task<> SongsPanelController::refreshCurrentTab()
{
    // The first tab is left alone: loadOnlineSongsOfScore skips a score it has already taken, so a
    // cleared list would stay empty.
    if (m_tabIndex == current)
        co_return;
    m_lists[m_tabIndex].clear();
    Q_EMIT changed();
    if (m_tabIndex == record)
        co_await loadRecordingList();
    else
        co_await loadCatalogueTab(m_tabIndex);
}

QCoro::Task<> SongsPanelController::setOnlyFollowed(bool onlyFollowed)
{
    m_onlyFollowed = onlyFollowed;
    // Starts at recent because the songs of the current score are not filtered by followed books.
    // Only the open tab is loaded again at once; the others load when they are next opened.
    for (int tab = recent; tab <= record; ++tab)
        m_lists[tab].clear();
    Q_EMIT changed();
    co_await refreshCurrentTab();
}

QCoro::Task<> SongsPanelController::deleteRecording(MusicPtr item)
{
    if (!item)
        co_return;
    // The path is copied before recordingPath is reset below.
    const QString path = item->localFile.value_or(QString());
    // A stored path from elsewhere (a moved data folder, an edited catalogue) is never deleted.
    if (!path.isEmpty())
        deleteFileInside(path, {dataRootPath()});
    QPointer<SongsPanelController> self(this);
    if (item->scoreEntry) {
        item->scoreEntry->recordingPath.reset();
        item->scoreEntry->hasRecording = false;
        co_await clearRecordingPath(item->scoreEntry);
    }
    // Only the list needs the controller, so the check comes after the score's stored path has
    // been cleared.
    if (!self)
        co_return;
    m_lists[record].removeAll(item);
    Q_EMIT changed();
}

QCoro::Task<> SongsPanelController::likeMusic(MusicPtr item)
{
    if (!item)
        co_return;
    // Awaited into a local: GCC 12 mishandles a co_await in an operand of || or an if's condition.
    const bool loggedIn = co_await LoginGuard::requireLogin();
    if (!loggedIn)
        co_return;
    // No member is used after the awaits, so this static method needs no check that a controller
    // still exists.
    const auto result = co_await likeSong(PrefKeys::LoginName.get(), item->musicId);
    showToast(result.success() ? QStringLiteral("已赞") : requestResultErrorText(result));
}

void SongsPanelController::onStart()
{
    BaseController::onStart();
    if (auto* observers = ShownScoreObservers::current())
        observers->add(this, this);
}

void SongsPanelController::scoreShown(const SongPtr& score, const SongBookPtr& book,
                                      const QString& description)
{
    Q_UNUSED(book);
    Q_UNUSED(description);
    const auto panels = Registry::service<ScorePanels>();
    // The task is not awaited: a QCoro task starts at once and runs on by itself. It takes the
    // score by value, so the caller's reference need not outlive this call.
    if (panels && panels->isPanelActive(ScorePanel::songs))
        loadOnlineSongsOfScore(score);
}
