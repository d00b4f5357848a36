#pragma once

#include "app/library/model/history_entry.h"

// What a tapped history row does: the score screen shows its score. Served by the viewer's side;
// without it a tap does nothing.
class HistoryScoreOpener
{
public:
    virtual ~HistoryScoreOpener() = default;
    virtual void openHistoryEntry(const HistoryEntry& entry) = 0;
};
