#pragma once

#include "app/widgets/record_list_model.h"

#include <QList>

#include <algorithm>

// Brings a list model to a controller's fresh list by rows where it can: rows gone are removed,
// rows added at the end are appended, rows whose record changed are set, and the rest are
// repainted (marks such as the chosen row live outside the records). A new order of rows that
// are partly the old ones goes through RecordListModel::updateRecords; only a list of wholly other
// records resets the model, so an open list keeps its scroll position through a change.
// sameItem tells whether two records stand for one row; sameLook whether it still looks the same.
template <typename Record, typename SameItem, typename SameLook>
void syncRecords(RecordListModel<Record>& model, const QList<Record>& fresh, SameItem sameItem,
                 SameLook sameLook)
{
    const QList<Record>& old = model.records();
    // The old rows that fresh keeps, in order; any other difference is a new list.
    QList<int> kept;
    kept.reserve(fresh.size());
    int at = 0;
    for (const Record& record : fresh) {
        while (at < old.size() && !sameItem(old.at(at), record))
            ++at;
        if (at == old.size())
            break;
        kept.append(at++);
    }
    const qsizetype keptCount = kept.size();
    const bool appended = keptCount < fresh.size();
    // Appended rows come after every old row: anything else is a new order, which the model
    // takes as a change between the rows that stay at both ends.
    if (fresh.isEmpty() || (appended && keptCount != old.size())) {
        // A list that shares no row with the old one is another list: it starts at its top. A kept
        // row is a shared one; only without one are the lists compared row by row.
        const bool shares =
            keptCount > 0 || std::any_of(fresh.cbegin(), fresh.cend(), [&](const Record& record) {
                return std::any_of(old.cbegin(), old.cend(),
                                   [&](const Record& was) { return sameItem(was, record); });
            });
        if (!shares) {
            model.setRecords(fresh);
            return;
        }
        model.updateRecords(fresh, sameItem);
        model.touchAll();
        return;
    }
    for (int row = int(old.size()) - 1, next = int(keptCount) - 1; row >= 0; --row) {
        if (next >= 0 && kept.at(next) == row)
            --next;
        else
            model.removeRecord(row);
    }
    for (int row = 0; row < keptCount; ++row) {
        if (!sameLook(model.record(row), fresh.at(row)))
            model.setRecord(row, fresh.at(row));
    }
    model.appendRecords(fresh.mid(keptCount));
    model.touchAll();
}
