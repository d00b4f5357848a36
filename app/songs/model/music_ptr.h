#pragma once

#include "app/songs/model/music.h"

#include <QSharedPointer>

// Play-list items are shared by identity: the list, the current item and a running download
// hold the same object, so a downloaded file's path reaches the item the list holds.
using MusicPtr = QSharedPointer<Music>;

inline MusicPtr makeMusicItem(Music music)
{
    return MusicPtr::create(std::move(music));
}
