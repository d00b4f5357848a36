#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// Texts kept in "offline.db" for use without the service. An absent row or a failed query
// reads as ""; a failed save is logged and the text is simply not stored.
QCoro::Task<QString> loadScoreDescription(qint64 catalogueId);
QCoro::Task<QString> loadLrc(qint64 audioItemId);
QCoro::Task<> saveLrc(qint64 audioItemId, QString text);
QCoro::Task<> saveSongWords(qint64 catalogueId, QString text);
// The plain words of a score from the offline table words; "" when none.
QCoro::Task<QString> readSongWordsOffline(qint64 catalogueId);
