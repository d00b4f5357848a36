#pragma once

#include "app/service/request_result.h"

#include <QCoro/QCoroTask>
#include <QString>

// Timed lyrics and plain song words of a score (id = the score's catalogue id, or the song's
// id for LRC): fetching, submitting for review, and the auditors' check.
QCoro::Task<RequestResult<QString>> submitLrc(QString loginName, qint64 id, QString lrcText);
QCoro::Task<RequestResult<QString>> checkLrc(QString loginName, qint64 id);
QCoro::Task<RequestResult<QString>> fetchLrcText(qint64 id);
QCoro::Task<RequestResult<QString>> fetchDownloadText(qint64 id);
// "version" 42 goes as a header, the id as a query parameter.
QCoro::Task<RequestResult<QString>> submitSongWords(QString loginName, qint64 id, QString words);
QCoro::Task<RequestResult<QString>> checkSongWords(QString loginName, qint64 id);
