#pragma once

#include "app/library/model/result_row.h"
#include "app/library/model/song.h"

#include <QString>

// One score of the browse history, named by its book's name, number, letters and appendix flag.
struct HistoryEntry
{
    QString title;
    QString bookName;
    qint64 no = 0;
    QString multiTag;
    bool isAddendum = false;
    // Local time of viewing, "yyyy-MM-dd HH:mm:ss"; its text order is the order of time.
    QString timeText;
    qint64 timestamp = 0;

    // A row of table History (columns n, bn, no, mt, a, t, ts); the flag is set when a is 1.
    static HistoryEntry fromRow(const ResultRow& row);
    // The score viewed now.
    static HistoryEntry fromSong(const Song& song);
    // The same number, letters and appendix flag.
    bool matches(const Song& song) const;
};
