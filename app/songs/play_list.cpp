/*
 * Chooses what can play next from the held items, in order or at random. Online each item
 * qualifies; offline hasStoredFile() decides.
 */
#include "app/songs/play_list.h"

#include "app/core/app_environment.h"
#include "app/core/paths.h"
#include "app/core/wrapping_search.h"
#include "app/songs/model/music.h"

#include <QRandomGenerator>

void PlayList::replace(const QList<MusicPtr>& items)
{
    m_items = items;
}

void PlayList::remove(const MusicPtr& item)
{
    m_items.removeAll(item);
}

bool PlayList::hasStoredFile(const MusicPtr& item)
{
    return item && item->localFile && !item->localFile->isEmpty() && isFilePath(*item->localFile);
}

MusicPtr PlayList::nextPlayable(const MusicPtr& current, bool forward) const
{
    const int at = m_items.indexOf(current);
    const bool online = AppEnvironment::isOnline();
    // A negative index means that no item passed the test, and the caller gets a null pointer.
    const int next =
        nextIndexWrapping(int(m_items.size()), at < 0 ? 0 : at, forward, true,
                          [this, online](int k) { return online || hasStoredFile(m_items.at(k)); });
    return next >= 0 ? m_items.at(next) : MusicPtr();
}

MusicPtr PlayList::randomPlayable() const
{
    // Filtering comes before the draw, so with five items and two on disk, each of those two has
    // an even chance offline.
    QList<MusicPtr> candidates;
    if (AppEnvironment::isOnline()) {
        candidates = m_items;
    } else {
        for (const auto& item : m_items) {
            if (hasStoredFile(item))
                candidates << item;
        }
    }
    if (candidates.isEmpty())
        return {};
    // The upper bound is exclusive: three candidates give 0, 1 or 2.
    const int index =
        candidates.size() == 1 ? 0 : int(QRandomGenerator::global()->bounded(qsizetype(candidates.size())));
    return candidates.at(index);
}
