#pragma once

#include "app/core/base_controller.h"
#include "app/library/model/history_entry.h"

#include <QCoro/QCoroTask>
#include <QList>

// The browse history: every shown score, newest first, kept in table History of "personal.db"
// (one row per score, never pruned) and mirrored in the list the history panel shows.
class BrowseHistoryController : public BaseController
{
    Q_OBJECT
public:
    explicit BrowseHistoryController(QObject* parent = nullptr);

    static constexpr int kShownEntries = 100;

    const QList<HistoryEntry>& entries() const { return m_entries; }
    // The score viewer calls this for every shown score; the list changes at once, the table
    // without anyone waiting.
    void recordHistory(const SongPtr& song);
    // Replaces the stored row of the entry's score with the entry, in one transaction.
    static QCoro::Task<bool> addHistoryEntry(HistoryEntry entry);
    // The newest hundred rows; empty when the query failed.
    static QCoro::Task<QList<HistoryEntry>> readHistory();
    QCoro::Task<> reloadBrowseHistory();
    // Empties the list at once and the table after it.
    QCoro::Task<> clearHistory();

    // A tapped entry, handed to the served HistoryScoreOpener.
    void openEntry(const HistoryEntry& entry) const;

Q_SIGNALS:
    void entriesChanged();

protected:
    void onStart() override;

private:
    QList<HistoryEntry> m_entries;
};
