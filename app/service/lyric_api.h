#pragma once

#include "app/service/request_result.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

// Timed lyrics and plain song words of a score (id = the score's catalogue id, or the song's
// id for LRC): fetching, submitting for review, and the auditors' check.
QCoro::Task<RequestResult<QString>> submitLrc(QString loginName, qint64 id, QString lrcText);
QCoro::Task<RequestResult<QString>> checkLrc(QString loginName, qint64 id);
QCoro::Task<RequestResult<QString>> fetchLrcText(qint64 id);
QCoro::Task<RequestResult<QString>> fetchDownloadText(qint64 id);
// "version" 42 goes as a header, the id as a query parameter.
QCoro::Task<RequestResult<QString>> submitSongWords(QString loginName, qint64 id, QString words);
QCoro::Task<RequestResult<QString>> checkSongWords(QString loginName, qint64 id);

struct LyricInfo;
struct LrcTaskItem;
struct LyricsTask;

// GET "/lrc": the song's LRC text with its editor and checker; nullopt when the reply lacks a
// key or holds one of the wrong type.
QCoro::Task<RequestResult<std::optional<LyricInfo>>> fetchLyricInfo(qint64 musicId);
// GET "/lrc/isAuditor" and "/SongWords/IsAuditor" of a login name.
QCoro::Task<RequestResult<bool>> isLrcAuditor(QString loginName);
QCoro::Task<RequestResult<bool>> isWordsAuditor(QString loginName);
// "/lrc/todo", "/lrc/done" or "/lrc/toCheck" of a book.
QCoro::Task<RequestResult<QList<LrcTaskItem>>> fetchLrcTaskList(QString path, qint64 bookId);
// GET "/SongWords": a score's words with their editor and checker.
QCoro::Task<RequestResult<LyricsTask>> fetchSongWords(qint64 scoreId);
// "/SongWords/Todo" or "/SongWords/ToCheck" of a book: score ids.
QCoro::Task<RequestResult<QList<qint64>>> fetchWordsTaskIds(QString path, qint64 bookId);
