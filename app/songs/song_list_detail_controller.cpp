/*
 * Backs a panel that shows one song list and keeps its songs, cover and follow state in step with
 * the server. loadSongListDetail sets the current list and fills m_songs; playing, ticking and
 * removing then work on those rows. The requests are coroutines, so before touching members again
 * they check that the controller still exists and, where a reply changes m_list or m_songs, that
 * the same list is still open. Changes that matter to the list page are passed on to
 * SongListController when the registry has one.
 */
#include "app/songs/song_list_detail_controller.h"

#include "app/core/app_environment.h"
#include "app/core/event_bus.h"
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/core/sheet_service.h"
#include "app/core/toast_util.h"
#include "app/service/music_api.h"
#include "app/service/song_list_api.h"
#include "app/songs/login_guard.h"
#include "app/songs/model/play_event.h"
#include "app/songs/play_controller.h"
#include "app/songs/song_list_controller.h"

#include <QPointer>
#include <QScopeGuard>
#include <algorithm>

void SongListDetailController::onStart()
{
    // The line under the rows follows whatever the player moves on to.
    eventsOfType<PlayEvent>().subscribe(this, [this](const PlayEvent& event) {
        // Other kinds leave m_currentSong as it is, so the last song started stays marked.
        if (event.kind != PlayEventKind::playing)
            return;
        m_currentSong = event.music;
        Q_EMIT changed();
    });
}

void SongListDetailController::setSelectMode(bool on)
{
    // An unchanged mode emits nothing, so a view that sets the mode again from its changed handler
    // does not loop.
    if (on == m_selectMode)
        return;
    m_selectMode = on;
    Q_EMIT changed();
}

// Scans m_selection from the front; a song without an entry counts as not ticked.
bool SongListDetailController::isSelected(const MusicPtr& song) const
{
    for (const auto& entry : m_selection)
        if (entry.first == song)
            return entry.second;
    return false;
}

// Updates the song's entry or appends one, so a song has at most one entry. No signal goes out
// from here: setAllSelected emits once after its loops, and a caller that ticks a single row gets
// no changed.
void SongListDetailController::setSelected(const MusicPtr& song, bool selected)
{
    for (auto& entry : m_selection) {
        if (entry.first == song) {
            entry.second = selected;
            return;
        }
    }
    m_selection.append({song, selected});
}

void SongListDetailController::setAllSelected(bool selected)
{
    // This pass gives each shown song an entry; the second one also sets entries whose songs are
    // no longer shown.
    for (const MusicPtr& song : std::as_const(m_songs))
        setSelected(song, selected);
    for (auto& entry : m_selection)
        entry.second = selected;
    Q_EMIT changed();
}

QCoro::Task<> SongListDetailController::loadSongListDetail(SongList list, bool ownPlayerBar)
{
    const QString loginName = PrefKeys::LoginName.get();
    // Without the empty check, a user who is not logged in would count as owner of a list whose
    // loginName is empty too.
    m_owner = !loginName.isEmpty() && loginName == list.loginName;
    m_list = list;
    m_ownPlayerBar = ownPlayerBar;
    // The number identifies this load: if load 4 is waiting when load 5 starts, load 4 finds
    // m_generation at 5 and drops its reply.
    const quint64 generation = ++m_generation;
    Q_EMIT changed();
    Q_EMIT coverChanged();
    Q_EMIT followChanged();
    if (!AppEnvironment::isOnline()) {
        showToast(QStringLiteral("未联网"));
        co_return;
    }
    QPointer<SongListDetailController> self(this);
    // A counter and not a flag, because two loads can overlap: the first to end takes it from 2 to
    // 1 and loading() stays true.
    ++m_loading;
    m_songs.clear();
    // Ticks made in a list shown before never count again.
    m_selection.clear();
    Q_EMIT changed();
    // Runs on each way out below, after the rows were added, so one changed shows both the songs
    // and the end of loading.
    auto done = qScopeGuard([self]() {
        if (self) {
            --self->m_loading;
            Q_EMIT self->changed();
            Q_EMIT self->followChanged();
        }
    });
    const auto result = co_await fetchSongListSongs(list.id);
    // A second list opened meanwhile keeps its own songs.
    if (!self || generation != m_generation)
        co_return;
    if (!result.success()) {
        showToast(requestResultErrorText(result));
        co_return;
    }
    for (const Music& music : result.data())
        m_songs << makeMusicItem(music);
}

// The ticks and m_owner stay too, and the generation is not raised, so a song load still under way
// goes on to fill the rows.
void SongListDetailController::replaceCurrentList(const SongList& saved)
{
    m_list = saved;
    Q_EMIT changed();
    Q_EMIT coverChanged();
    Q_EMIT followChanged();
}

void SongListDetailController::play(const MusicPtr& song)
{
    auto* player = Registry::find<PlayController>();
    if (!player || m_songs.isEmpty() || !song)
        return;
    // The queue is replaced by all rows first, so the song starts inside the list it was picked
    // from.
    player->playList()->replace(m_songs);
    player->playSong(song, PlaySource::song);
}

void SongListDetailController::playAll()
{
    if (!m_songs.isEmpty())
        play(m_songs.constFirst());
}

void SongListDetailController::playRow(MusicPtr song)
{
    // Marks the row without waiting for the player; a later playing event overwrites the field
    // with the song it reports.
    m_currentSong = song;
    Q_EMIT changed();
    play(song);
}

QCoro::Task<> SongListDetailController::removeSelectedSongs()
{
    QList<qint64> ids;
    // Ticks can outlive their rows, since a removal rebuilds m_songs but leaves m_selection. The
    // contains check keeps such songs out of the request.
    for (const auto& entry : std::as_const(m_selection))
        if (entry.second && m_songs.contains(entry.first))
            ids << entry.first->musicId;
    QPointer<SongListDetailController> self(this);
    const qint64 listId = m_list.id;
    const auto result = co_await removeSongsFromList(PrefKeys::LoginName.get(), listId, ids);
    if (!result.success()) {
        showToast(requestResultErrorText(result));
        co_return;
    }
    // The panel may have moved to another list during the request, and this reply must not replace
    // its songs.
    if (!self || m_list.id != listId)
        co_return;
    m_list.songs = result.data();
    m_songs.clear();
    for (const Music& music : result.data())
        m_songs << makeMusicItem(music);
    Q_EMIT changed();
}

void SongListDetailController::confirmDeleteCurrentSongList(QObject* context)
{
    auto* sheets = SheetService::instance();
    if (!sheets)
        return;
    QPointer<SongListDetailController> self(this);
    const qint64 listId = m_list.id;
    SheetRequest request;
    request.title = QStringLiteral("注意");
    request.actionLabels = {QStringLiteral("删除")};
    request.closeText = QStringLiteral("取消");
    request.context = context;
    // The answer tells the sheet whether to close. It is true as well when another list is open by
    // then and nothing gets deleted.
    request.onActionAsync = [self, listId](int) -> QCoro::Task<bool> {
        // Another list opened under the sheet is not the one the user agreed to delete.
        if (!self || self->m_list.id != listId)
            co_return true;
        co_return co_await self->deleteCurrentSongList();
    };
    sheets->showConfirmSheet(QStringLiteral("是否确定删除歌单 ") + m_list.name + QStringLiteral("?"),
                             std::move(request));
}

QCoro::Task<bool> SongListDetailController::deleteCurrentSongList()
{
    QPointer<SongListDetailController> self(this);
    const auto result = co_await deleteSongList(PrefKeys::LoginName.get(), m_list.id);
    if (!result.success()) {
        showToast(QStringLiteral("删除失败：") + requestResultErrorText(result));
        co_return false;
    }
    // The server has already deleted the list, so only hiding the panel depends on self; the
    // reload below runs either way. It is not awaited, because a QCoro task starts on its own when
    // called.
    if (self && self->m_hidePanel)
        self->m_hidePanel();
    if (auto* lists = Registry::find<SongListController>())
        lists->loadSongListsTab(SongListController::mineTab);
    co_return true;
}

QCoro::Task<> SongListDetailController::removeSongListCover()
{
    QPointer<SongListDetailController> self(this);
    const qint64 listId = m_list.id;
    const auto result = co_await deleteSongListCover(PrefKeys::LoginName.get(), listId);
    if (!result.success()) {
        showToast(QStringLiteral("删除封面失败: ") + requestResultErrorText(result));
        co_return;
    }
    // Image id 0 stands for no cover; setCoverImageId also passes it on to the list page.
    if (self)
        setCoverImageId(listId, 0);
}

void SongListDetailController::setCoverImageId(qint64 songListId, qint64 imageId)
{
    // A late reply for a list that is no longer open must not change the cover of the current one.
    if (m_list.id != songListId)
        return;
    m_list.imageId = imageId;
    if (auto* lists = Registry::find<SongListController>())
        lists->setListImageId(songListId, imageId);
    Q_EMIT coverChanged();
}

bool SongListDetailController::canUploadCover()
{
    return Registry::isServed<SongListCoverUpload>();
}

QCoro::Task<> SongListDetailController::toggleFollowSongList()
{
    QPointer<SongListDetailController> self(this);
    // Awaited into locals: GCC 12 destroys the reply of a co_await inside a conditional or
    // logical expression twice.
    const bool loggedIn = co_await LoginGuard::requireLogin();
    if (!loggedIn || !self)
        co_return;
    // The copy fixes the id and the direction across the wait: with isFavorite false it follows
    // and then records true, whatever m_list holds by then.
    const SongList list = m_list;
    const QString loginName = PrefKeys::LoginName.get();
    RequestResult<QString> result;
    if (list.isFavorite)
        result = co_await unfollowSongList(loginName, list.id);
    else
        result = co_await followSongList(loginName, list.id);
    if (!result.success()) {
        showToast(QStringLiteral("操作失败：") + requestResultErrorText(result));
        co_return;
    }
    SongList changedList = list;
    changedList.isFavorite = !list.isFavorite;
    // The panel changes only if it still shows this list. The list page below is told in both
    // cases, as the request itself went through.
    if (self && self->m_list.id == list.id) {
        self->m_list.isFavorite = changedList.isFavorite;
        Q_EMIT self->followChanged();
    }
    auto* lists = Registry::find<SongListController>();
    if (changedList.isFavorite) {
        if (lists)
            lists->addFollowedList(changedList);
        showToast(QStringLiteral("已添加到我的歌单"));
    } else {
        if (lists)
            lists->removeFollowedList(list.id);
        showToast(QStringLiteral("已从我的歌单移除"));
    }
}

// Static and with the song by value, so nothing here depends on a controller or row that may be
// gone when the login or the request ends.
QCoro::Task<> SongListDetailController::likeSongFromList(Music song)
{
    const bool loggedIn = co_await LoginGuard::requireLogin();
    if (!loggedIn)
        co_return;
    const auto result = co_await likeSong(PrefKeys::LoginName.get(), song.musicId);
    showToast(result.success() ? QStringLiteral("已赞") : requestResultErrorText(result));
}
