#pragma once

#include "app/songs/model/song_list.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>
#include <optional>

// The cropped cover of a song list, sent as a 200 x 200 PNG to the API host. On success the
// list's imageId is the service's new id and true comes back, so the caller's cover view can
// rebuild; a failure leaves the list as it was.
QCoro::Task<bool> uploadSongListCover(QSharedPointer<SongList> list, QByteArray croppedImage);

// The same for a cropped picture: answers the service's new image id, or nothing after a failure
// (toasted).
QCoro::Task<std::optional<qint64>> uploadSongListCoverImage(qint64 songListId, QImage image);
