#pragma once

#include "app/library/model/followed_book.h"
#include "app/library/model/song.h"
#include "app/library/model/song_book.h"
#include "app/service/request_result.h"
#include "app/transfer/model/download_book.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

// The catalogue, the followed books and the books offered for download. ts is the largest
// local stamp of the records concerned: the service answers those changed after it.

// The base of the catalogue endpoints: "CatalogueHost", else the API host chosen when that
// key was first read.
QString catalogueHost();
QCoro::Task<RequestResult<QList<SongBookPtr>>> fetchCatalogueBooks(qint64 ts);
QCoro::Task<RequestResult<QList<SongPtr>>> fetchCatalogueImages(QString loginName, qint64 ts);
QCoro::Task<RequestResult<QList<SongBookPtr>>> fetchUploadBooks(QString loginName);
// ts travels as a header here, unlike the other fetches.
QCoro::Task<RequestResult<QList<FollowedBook>>> fetchFollowedBooks(QString loginName, qint64 ts);
QCoro::Task<RequestResult<FollowedBook>> uploadBookOrder(FollowedBook book);
QCoro::Task<RequestResult<QList<DownloadBook>>> fetchDownloadList();
