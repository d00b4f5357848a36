#pragma once

#include "app/service/model/service_enums.h"
#include "app/service/request_result.h"
#include "app/service/rest_client.h"
#include "app/songs/model/music.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

// Online songs and accompaniments. Every list of songs comes through fetchMusicList, so one
// item the reader rejects fails the whole list.
QCoro::Task<RequestResult<QList<Music>>> fetchMusicList(HttpMethod method, QString path,
                                                        RequestParams query = RequestParams::object(),
                                                        RequestParams headers = RequestParams::object());
QCoro::Task<RequestResult<Music>> fetchMusicInfo(qint64 musicId, QString loginName);
QCoro::Task<RequestResult<QList<Music>>> fetchMusicOfScore(qint64 imageId);

QCoro::Task<RequestResult<QList<Music>>> fetchPersonalSongs(QString loginName);
QCoro::Task<RequestResult<QList<Music>>> fetchMySongs(QString loginName);
QCoro::Task<RequestResult<QList<Music>>> fetchHottestSongs();
QCoro::Task<RequestResult<QList<Music>>> fetchRecommendedSongs();
QCoro::Task<RequestResult<QList<Music>>> fetchRecentSongs();
QCoro::Task<RequestResult<QList<Music>>> fetchSongListSongs(qint64 songListId);
QCoro::Task<RequestResult<QString>> likeSong(QString loginName, qint64 musicId);
// musicId goes inside the JSON body, not as a header.
QCoro::Task<RequestResult<QString>> setSongSinger(QString loginName, qint64 musicId, QString singer);
QCoro::Task<RequestResult<QString>> deleteUploadedSong(QString loginName, qint64 musicId, qint64 imageId = 0);
QCoro::Task<RequestResult<QString>> deleteSongListCover(QString loginName, qint64 songListId);
// The data is the short code of the link.
QCoro::Task<RequestResult<QString>> shortenSongLink(qint64 musicId, qint64 imageId);
