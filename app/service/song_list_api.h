#pragma once

#include "app/service/request_result.h"
#include "app/songs/model/music.h"
#include "app/songs/model/song_list.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

// Song lists on the service: the user's own and followed lists, the shared lists, search,
// and the changes of a list and of its songs.
QCoro::Task<RequestResult<QList<SongList>>> fetchPersonalSongLists(QString loginName);
QCoro::Task<RequestResult<QList<SongList>>> fetchFavoriteSongLists(QString loginName);
// pos is the number of lists already shown.
QCoro::Task<RequestResult<QList<SongList>>> fetchSharedSongLists(QString loginName, qint64 pos, bool shared);
// No body: the word travels as the query parameter "key".
QCoro::Task<RequestResult<QList<SongList>>> searchSongLists(QString loginName, QString key);
QCoro::Task<RequestResult<SongList>> fetchSongListDetail(QString loginName, qint64 songListId);
// Posts the body map to the path and reads one list back.
QCoro::Task<RequestResult<SongList>> requestSongListRecord(nlohmann::ordered_json body, QString path);
QCoro::Task<RequestResult<SongList>> createSongList(SongList list);
QCoro::Task<RequestResult<SongList>> updateSongList(SongList list);
QCoro::Task<RequestResult<QString>> deleteSongList(QString loginName, qint64 songListId);
QCoro::Task<RequestResult<QList<Music>>> addSongsToList(QString loginName, qint64 songListId,
                                                        QList<qint64> musicIds);
QCoro::Task<RequestResult<QList<Music>>> removeSongsFromList(QString loginName, qint64 songListId,
                                                             QList<qint64> musicIds);
QCoro::Task<RequestResult<QString>> followSongList(QString loginName, qint64 songListId);
QCoro::Task<RequestResult<QString>> unfollowSongList(QString loginName, qint64 songListId);

// The cover's address on the API host, "" for a list without a cover. The capital "M" is
// the service's display path; uploads and deletes use "/music/FrontCover/".
QString songListCoverUrl(const SongList& list);
