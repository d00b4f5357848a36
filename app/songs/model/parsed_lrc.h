#pragma once

#include "app/songs/model/lrc_line.h"

#include <QList>

// A parsed LRC text: its "[offset:" in milliseconds and its timed lines, ascending by time,
// equal times in the order they were read.
struct ParsedLrc
{
    qint64 offset = 0;
    QList<LrcLine> lines;
};
