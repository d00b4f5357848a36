#pragma once

#include "app/songs/model/music_ptr.h"

#include <QList>

// The items the player goes through, and which of them can play next: offline only the items
// whose file is on disk.
class PlayList
{
public:
    const QList<MusicPtr>& items() const { return m_items; }
    void replace(const QList<MusicPtr>& items);
    void remove(const MusicPtr& item);
    // The next item after current that can play (the previous one going back), going round;
    // null when none can.
    MusicPtr nextPlayable(const MusicPtr& current, bool forward) const;
    // Any item that can play, at random; null when none can.
    MusicPtr randomPlayable() const;

private:
    static bool hasStoredFile(const MusicPtr& item);

    QList<MusicPtr> m_items;
};
