/*
 * Backs a sheet that puts one song into one of the user's lists. Loading fetches the lists, then
 * the songs, and sorts the songs into their lists by id, so that a tap can tell whether the song
 * is already there. The adding itself is a static coroutine working on copies, because it may
 * finish after the sheet object is destroyed. changed() announces new lists.
 */
#include "app/songs/add_to_song_list_sheet.h"

#include "app/core/preference_keys.h"
#include "app/core/toast_util.h"
#include "app/service/music_api.h"
#include "app/service/song_list_api.h"

#include <QPointer>
#include <algorithm>

AddToSongListSheet::AddToSongListSheet(Music song, std::function<void()> afterAdd, QObject* parent)
    : QObject(parent), m_song(std::move(song)), m_afterAdd(std::move(afterAdd))
{
}

QString AddToSongListSheet::title() const
{
    return QStringLiteral("将 ") + m_song.name + QStringLiteral(" 添加到");
}

bool AddToSongListSheet::holdsSong(const SongList& list) const
{
    return std::any_of(list.songs.cbegin(), list.songs.cend(),
                       [this](const Music& music) { return music.musicId == m_song.musicId; });
}

double AddToSongListSheet::heightFor(int lists, bool wide)
{
    // Rows are 90 high and hold two lists when wide, plus 80 in all: five lists give 305 when
    // wide, and 530 cut to 500 when narrow.
    const double h = wide ? lists * 90.0 / 2 + 80 : lists * 90.0 + 80;
    return std::clamp(h, 200.0, 500.0);
}

QCoro::Task<> AddToSongListSheet::loadMySongListsForSheet(bool wide)
{
    // Every layout asks again; only the first asks the service.
    if (m_loadStarted || !m_lists.isEmpty())
        co_return;
    m_loadStarted = true;
    // The sheet can be destroyed during either wait, so self is tested after each one before a
    // member is touched.
    QPointer<AddToSongListSheet> self(this);
    const QString loginName = PrefKeys::LoginName.get();
    QList<SongList> lists;
    const auto listsResult = co_await fetchPersonalSongLists(loginName);
    if (!self)
        co_return;
    if (!listsResult.success()) {
        showToast(QStringLiteral("获取歌单失败：") + requestResultErrorText(listsResult));
    } else {
        lists = listsResult.data();
        const auto songsResult = co_await fetchPersonalSongs(loginName);
        if (!self)
            co_return;
        if (!songsResult.success()) {
            showToast(QStringLiteral("获取失败：") + requestResultErrorText(songsResult));
        } else {
            for (SongList& list : lists)
                for (const Music& music : songsResult.data())
                    if (music.songListId == list.id)
                        list.songs << music;
        }
    }
    // Appended, not assigned, so a list that appendList added during the wait survives.
    m_lists << lists;
    if (m_lists.isEmpty())
        m_message = QStringLiteral("没有找到歌单，请新建一个。");
    m_height = heightFor(int(m_lists.size()), wide);
    Q_EMIT changed();
}

bool AddToSongListSheet::tapList(int index)
{
    if (index < 0 || index >= m_lists.size())
        return false;
    const SongList& list = m_lists.at(index);
    if (holdsSong(list)) {
        showToast(QStringLiteral("已在此歌单"));
        return false;
    }
    // A QCoro task starts at once and runs on without its handle, so the sheet can close before
    // the reply.
    addSongToSongList(m_song, list, m_afterAdd);
    return true;
}

void AddToSongListSheet::appendList(const SongList& list)
{
    m_lists << list;
    Q_EMIT changed();
}

QCoro::Task<bool> AddToSongListSheet::addSongToSongList(Music song, SongList list,
                                                        std::function<void()> afterAdd)
{
    // The sheet is gone by now: everything needed travels by value.
    const QList<qint64> ids{song.musicId};
    const auto result = co_await addSongsToList(PrefKeys::LoginName.get(), list.id, ids);
    if (!result.success()) {
        showToast(QStringLiteral("添加到歌单失败: ") + requestResultErrorText(result));
        co_return false;
    }
    // afterAdd may be empty, and calling an empty std::function throws.
    if (afterAdd)
        afterAdd();
    const QString text = QStringLiteral("已将 ") + song.name + QStringLiteral(" 添加到歌单 ") + list.name;
    showToast(text);
    co_return true;
}
