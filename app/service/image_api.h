#pragma once

#include "app/library/model/score_search_hit.h"
#include "app/library/model/song.h"
#include "app/service/request_result.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

// Scores the user uploaded, the book's category list, and the online search in song words.
QCoro::Task<RequestResult<QString>> fetchImageCategories(QString loginName, qint64 bookId);
QCoro::Task<RequestResult<QString>> saveImageCategories(QString loginName, qint64 id, QString content);
QCoro::Task<RequestResult<QList<SongPtr>>> fetchMyImages(QString loginName, qint64 bookId);
// The id travels as a header; there is no body.
QCoro::Task<RequestResult<QString>> deleteUploadedImage(QString loginName, qint64 id);
QCoro::Task<RequestResult<QString>> modifyUploadedImage(QString loginName, Song score);
// musicType 0 no filter, 1 scores with an online song, 2 with an accompaniment; bookId 0 all
// books. The body is the JSON text of the search text.
QCoro::Task<RequestResult<QList<ScoreSearchHit>>> searchImagesOnline(QString loginName, qint64 bookId,
                                                                     qint64 musicType, QString searchText);
