#pragma once

#include <QString>

// One line of timed lyrics. A plain line (no time) has time -1 and an empty tag.
struct LrcLine
{
    qint64 time = -1;
    // The time tag as it stood in the text, brackets included: the editor finds its line by it.
    QString tag;
    QString text;

    bool operator==(const LrcLine&) const = default;
};
