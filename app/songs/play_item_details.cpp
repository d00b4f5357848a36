/*
 * Fills the player's texts in two steps: show() sets what is known at once, from the item and the
 * cache, and fetchDetails() adds the service's answer later. The cache is keyed by audio id, and
 * the marks and the like write into it too, so a song shown again starts with its last known
 * state. The item on show and the player's current item are held apart: the first decides who
 * takes an answer, the second whom a mark belongs to.
 */
#include "app/songs/play_item_details.h"

#include "app/core/preference_keys.h"
#include "app/core/toast_util.h"
#include "app/service/music_api.h"
#include "app/songs/login_guard.h"

#include <QPointer>

PlayItemDetails::PlayItemDetails(std::function<MusicPtr()> currentItem, QObject* parent)
    : QObject(parent), m_currentItem(std::move(currentItem))
{
    m_musicInfo = [](qint64 musicId, QString loginName) { return fetchMusicInfo(musicId, loginName); };
}

void PlayItemDetails::show(const MusicPtr& music, const QString& bookName)
{
    if (!music)
        return;
    m_shownItem = music;
    m_noOnlineId = music->musicId == 0;
    m_title = music->name;
    m_bookName = bookName;
    const auto cached = m_infoCache.constFind(music->musicId);
    if (cached != m_infoCache.constEnd()) {
        m_singer = cached->singer;
        m_isFavorite = cached->isFavorite;
        m_isZan = cached->isZan;
    } else {
        m_singer.clear();
        m_isFavorite = false;
    }
    Q_EMIT changed();
    // The details fill in when they come; a silent host must not hold a local file back.
    if (music->musicId > 0)
        fetchDetails(music);
}

QCoro::Task<> PlayItemDetails::fetchDetails(MusicPtr music)
{
    // The object may be destroyed while the request is pending, so members are touched only after
    // this pointer is checked.
    QPointer<PlayItemDetails> self(this);
    const auto result = co_await m_musicInfo(music->musicId, PrefKeys::LoginName.get());
    if (!self || !result.success())
        co_return;
    // Stored before the check below, so an answer that comes after a song change still serves the
    // next show() of that id.
    m_infoCache.insert(music->musicId,
                       CachedInfo{result.data().singer, result.data().isFavorite, result.data().isZan});
    // Only the item whose texts are on show takes the answer.
    if (m_shownItem != music)
        co_return;
    m_singer = result.data().singer;
    m_isFavorite = result.data().isFavorite;
    m_isZan = result.data().isZan;
    Q_EMIT changed();
}

void PlayItemDetails::setFavoriteMark(bool favorite)
{
    setField(m_isFavorite, favorite);
    const MusicPtr current = m_currentItem();
    // Only an existing entry is updated: operator[] would insert one with an empty singer, which
    // show() would take as known.
    if (current && m_infoCache.contains(current->musicId))
        m_infoCache[current->musicId].isFavorite = favorite;
}

void PlayItemDetails::setZanMark(bool zan)
{
    setField(m_isZan, zan);
    const MusicPtr current = m_currentItem();
    if (current && m_infoCache.contains(current->musicId))
        m_infoCache[current->musicId].isZan = zan;
}

QCoro::Task<bool> PlayItemDetails::likeCurrentItem()
{
    // Taken before the waits, so the like goes to the song that was current at the start even if
    // another begins meanwhile.
    const MusicPtr item = m_currentItem();
    if (!item)
        co_return true;
    QPointer<PlayItemDetails> self(this);
    const bool loggedIn = co_await LoginGuard::requireLogin();
    if (!loggedIn)
        co_return false;
    const auto result = co_await likeSong(PrefKeys::LoginName.get(), item->musicId);
    if (!self)
        co_return true;
    if (!result.success()) {
        showToast(requestResultErrorText(result));
        co_return true;
    }
    // If the song has changed, only the liked song's cache entry is updated and the mark on show
    // stays as it is.
    if (item == m_currentItem())
        setZanMark(true);
    else if (m_infoCache.contains(item->musicId))
        m_infoCache[item->musicId].isZan = true;
    showToast(QStringLiteral("已赞"));
    co_return true;
}
