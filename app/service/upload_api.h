#pragma once

#include "app/service/multipart_upload.h"

#include <QCoro/QCoroTask>
#include <QString>

// The uploads of the endpoint catalogue, each to the upload host of the host list, each on a
// client of its own.
// A new image for a score the user uploaded ("/image/upload"); the result is a text.
QCoro::Task<RequestResult<QString>> uploadImageFile(QString uploadHost, QString loginName, qint64 imageId,
                                                    QString filePath, UploadProgress progress = {});
// A song (type 0) or accompaniment (type 1) of a score ("/music/upload"); the result is the
// new musicId.
QCoro::Task<RequestResult<qint64>> uploadSongFile(QString uploadHost, QString loginName, qint64 imageId,
                                                  int type, QString filePath, UploadProgress progress = {});
