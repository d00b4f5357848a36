/*
 * Loads, searches, plays and edits the song lists behind the tabs of the songs page.
 * loadSongListsTab() does the loading: the all and shared tabs grow page by page, while the
 * personal tab is refetched whole. Requests are coroutines that may outlive the controller, so a
 * QPointer is checked before members are touched after a wait. Generation counters drop replies
 * that a newer request has overtaken, m_busy counts running requests, and changed() tells the
 * views.
 */
#include "app/songs/song_list_controller.h"

#include "app/core/app_environment.h"
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/core/toast_util.h"
#include "app/service/music_api.h"
#include "app/service/song_list_api.h"
#include "app/songs/login_guard.h"
#include "app/songs/model/music_ptr.h"
#include "app/songs/play_controller.h"

#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

namespace {
const QString kOffline = QStringLiteral("未联网");
} // namespace

QStringList SongListController::tabTitles()
{
    return {QStringLiteral("歌单"), QStringLiteral("分享的歌单"), QStringLiteral("我的歌单"),
            QStringLiteral("搜索歌单")};
}

void SongListController::onStart()
{
    loadSongListsTab(allTab);
}

// Null for the personal and search tabs; loadSongListsTab() uses that to tell the paged tabs from
// the personal one.
QList<SongList>* SongListController::listsOf(int tab)
{
    return tab == allTab ? &m_allLists : tab == sharedTab ? &m_sharedLists : nullptr;
}

// The tab is switched before any loading or login, so the page follows at once. A tab that already
// holds lists is not loaded again.
QCoro::Task<> SongListController::selectTab(int index)
{
    if (index < allTab || index > searchTab)
        co_return;
    m_tabIndex = index;
    Q_EMIT changed();
    if (index == allTab || index == sharedTab) {
        if (listsOf(index)->isEmpty())
            co_await loadSongListsTab(index);
    } else if (index == mineTab) {
        // The login may take as long as the user likes, and the controller can be gone when it
        // ends.
        QPointer<SongListController> self(this);
        const bool loggedIn = co_await LoginGuard::requireLogin();
        if (self && loggedIn && m_myLists.isEmpty())
            co_await loadSongListsTab(mineTab);
    }
}

QCoro::Task<> SongListController::loadSongListsTab(int tab)
{
    if (!AppEnvironment::isOnline()) {
        showToast(kOffline);
        co_return;
    }
    QPointer<SongListController> self(this);
    // A counter, not a flag, because loads may overlap: with two running, the first to end leaves
    // 1 and the page stays busy.
    ++m_busy;
    Q_EMIT changed();
    // Also a reply that cannot be read, or a controller gone meanwhile, ends the busy state.
    auto done = qScopeGuard([self]() {
        if (self) {
            --self->m_busy;
            Q_EMIT self->changed();
        }
    });
    const QString loginName = PrefKeys::LoginName.get();
    if (QList<SongList>* lists = listsOf(tab)) {
        // A second load while one runs would ask for the same page and show it twice.
        if (m_pageLoading[tab])
            co_return;
        m_pageLoading[tab] = true;
        // Set up only after the check above, so a refused second load does not clear the flag of
        // the running one. It is destroyed before the busy guard, so the flag is already clear
        // when changed() goes out.
        auto loaded = qScopeGuard([self, tab]() {
            if (self)
                self->m_pageLoading[tab] = false;
        });
        // The number of lists held tells the service where to go on: with 20 held, 20 is sent.
        const auto result = co_await fetchSharedSongLists(loginName, lists->size(), tab == sharedTab);
        if (!self)
            co_return;
        if (!result.success()) {
            showToast(requestResultErrorText(result));
            co_return;
        }
        *listsOf(tab) << result.data();
        co_return;
    }
    // Tab 2 reloads from empty; only the latest of two quick reloads fills the lists.
    const quint64 generation = ++m_mineGeneration;
    m_myLists.clear();
    m_followedLists.clear();
    const auto mine = co_await fetchPersonalSongLists(loginName);
    // If a second reload starts during this wait, the counter is 2 while this run holds 1, so its
    // reply is dropped and nothing is listed twice. The busy guard still counts it out.
    if (!self || generation != m_mineGeneration)
        co_return;
    if (mine.success())
        m_myLists << mine.data();
    else
        showToast(requestResultErrorText(mine));
    // Asked for even when the personal lists failed, since the two replies are independent.
    const auto followed = co_await fetchFavoriteSongLists(loginName);
    if (!self || generation != m_mineGeneration)
        co_return;
    if (followed.success())
        m_followedLists << followed.data();
    else
        showToast(requestResultErrorText(followed));
}

// The flag is set before the wait, so repeated scroll events at the end ask just once. Growth from
// 20 to 40 lists clears it; an empty page leaves it set and the asking stops.
QCoro::Task<> SongListController::reachedEnd(int tab)
{
    if ((tab != allTab && tab != sharedTab) || m_endReached[tab])
        co_return;
    m_endReached[tab] = true;
    QPointer<SongListController> self(this);
    const auto before = listsOf(tab)->size();
    co_await loadSongListsTab(tab);
    // A page that brought lists lets the next arrival at the end ask for the following one.
    if (self && listsOf(tab)->size() > before)
        m_endReached[tab] = false;
}

// Each change takes a new generation and its own delayed call. Typing "a" and then "ab" within the
// delay queues 1 and 2; when 1 fires, the counter is at 2 and it returns. With this as context, no
// call fires after the controller is destroyed.
void SongListController::onSongListSearchChanged(const QString& text)
{
    const quint64 generation = ++m_searchGeneration;
    QTimer::singleShot(kSearchDelayMs, this, [this, text, generation]() { search(text, generation); });
}

QCoro::Task<> SongListController::search(QString text, quint64 generation)
{
    // A later change within the delay searches instead.
    if (generation != m_searchGeneration)
        co_return;
    // Old results go before the request is sent, so they are never shown under the new text; an
    // empty text ends with just this clearing.
    m_searchResults.clear();
    Q_EMIT changed();
    if (text.isEmpty())
        co_return;
    QPointer<SongListController> self(this);
    ++m_busy;
    auto done = qScopeGuard([self]() {
        if (self) {
            --self->m_busy;
            Q_EMIT self->changed();
        }
    });
    const auto result = co_await searchSongLists(PrefKeys::LoginName.get(), text);
    // The generation moves on when the text changes, not when the next search starts, so a reply
    // arriving within the next delay is dropped as well.
    if (!self || generation != m_searchGeneration)
        co_return;
    if (result.success())
        m_searchResults << result.data();
    else
        showToast(requestResultErrorText(result));
}

// Uses no member after the wait, so it needs no guard on the controller. The player is looked up
// only after the reply, as it may have come or gone meanwhile.
QCoro::Task<> SongListController::playSongList(SongList list)
{
    if (!AppEnvironment::isOnline()) {
        showToast(kOffline);
        co_return;
    }
    const auto result = co_await fetchSongListSongs(list.id);
    if (!result.success()) {
        showToast(requestResultErrorText(result));
        co_return;
    }
    if (result.data().isEmpty()) {
        showToast(QStringLiteral("此歌单中没有歌曲"));
        co_return;
    }
    auto* player = Registry::find<PlayController>();
    if (!player)
        co_return;
    QList<MusicPtr> items;
    for (const Music& music : result.data())
        items << makeMusicItem(music);
    player->playList()->replace(items);
    // The empty reply was turned away above, so there is a first item.
    player->playSong(items.constFirst(), PlaySource::song);
}

// Without a list it creates one, with a list it updates a copy, so the caller's object stays
// unchanged if the request fails. An empty answer means a blank name, no connection or a failed
// request.
QCoro::Task<std::optional<SongList>> SongListController::saveSongList(std::optional<SongList> list,
                                                                      SongListForm form)
{
    using Saved = std::optional<SongList>;
    if (form.name.trimmed().isEmpty())
        co_return Saved();
    if (!AppEnvironment::isOnline()) {
        showToast(kOffline);
        co_return Saved();
    }
    QPointer<SongListController> self(this);
    SongList sent = list ? list->copy() : SongList();
    sent.name = form.name;
    sent.singer = form.singer;
    sent.description = form.description;
    sent.isPrivate = form.isPrivate;
    // Only a new list takes the current login name; an updated one keeps the name it came with.
    if (!list)
        sent.loginName = PrefKeys::LoginName.get();
    RequestResult<SongList> result;
    if (list)
        result = co_await updateSongList(sent);
    else
        result = co_await createSongList(sent);
    if (!result.success()) {
        showToast(requestResultErrorText(result));
        co_return Saved();
    }
    const SongList saved = result.data();
    // The service has already saved the list, so the caller still gets it when the controller is
    // gone.
    if (!self)
        co_return saved;
    auto it = std::find_if(m_allLists.begin(), m_allLists.end(),
                           [&](const SongList& held) { return held.id == saved.id; });
    if (list && it != m_allLists.end()) {
        // Only the four fields of the form are taken over; the rest of the held entry, such as its
        // imageId, stays. A list just created is appended instead.
        it->name = saved.name;
        it->singer = saved.singer;
        it->description = saved.description;
        it->isPrivate = saved.isPrivate;
    } else {
        m_allLists << saved;
    }
    Q_EMIT changed();
    co_return saved;
}

QCoro::Task<> SongListController::deleteSongListFromMenu(SongList list)
{
    QPointer<SongListController> self(this);
    const auto result = co_await deleteSongList(PrefKeys::LoginName.get(), list.id);
    if (!result.success()) {
        showToast(QStringLiteral("删除失败：") + requestResultErrorText(result));
        co_return;
    }
    // The personal tab is reloaded from the service rather than edited here, which refreshes the
    // followed lists too.
    if (self)
        co_await loadSongListsTab(mineTab);
}

// Changes only the lists in memory and sends no request, as do the three methods below.
void SongListController::appendToMyLists(const SongList& list)
{
    m_myLists << list;
    Q_EMIT changed();
}

void SongListController::addFollowedList(const SongList& list)
{
    m_followedLists << list;
    Q_EMIT changed();
}

void SongListController::removeFollowedList(qint64 songListId)
{
    m_followedLists.removeIf([songListId](const SongList& held) { return held.id == songListId; });
    Q_EMIT changed();
}

void SongListController::setListImageId(qint64 songListId, qint64 imageId)
{
    // The same list may be held under several tabs, so every holder is searched and the picture
    // matches everywhere.
    for (QList<SongList>* lists :
         {&m_allLists, &m_sharedLists, &m_myLists, &m_followedLists, &m_searchResults})
        for (SongList& held : *lists)
            if (held.id == songListId)
                held.imageId = imageId;
    Q_EMIT changed();
}
