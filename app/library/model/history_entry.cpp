/*
 * Builds browse-history records from a stored row or from the score being viewed, and compares a
 * record with a score. Both builders fill the same seven fields, so an entry just made and one
 * read back can be used alike.
 */
#include "app/library/model/history_entry.h"

#include "app/core/time_utils.h"

HistoryEntry HistoryEntry::fromRow(const ResultRow& row)
{
    HistoryEntry entry;
    entry.title = row.value(QStringLiteral("n")).toString();
    entry.bookName = row.value(QStringLiteral("bn")).toString();
    entry.no = row.value(QStringLiteral("no")).toLongLong();
    entry.multiTag = row.value(QStringLiteral("mt")).toString();
    entry.isAddendum = row.value(QStringLiteral("a")).toLongLong() == 1;
    entry.timeText = row.value(QStringLiteral("t")).toString();
    entry.timestamp = row.value(QStringLiteral("ts")).toLongLong();
    return entry;
}

HistoryEntry HistoryEntry::fromSong(const Song& song)
{
    HistoryEntry entry;
    entry.title = song.name;
    entry.bookName = song.bookName.value_or(QString());
    entry.no = song.no;
    entry.multiTag = song.multiTag;
    entry.isAddendum = song.isAddendum;
    entry.timeText = formatDateTime(Clock::now());
    entry.timestamp = nowSeconds();
    return entry;
}

// The book is not compared, so number 12 without letters matches number 12 of another book too.
bool HistoryEntry::matches(const Song& song) const
{
    return song.no == no && song.multiTag == multiTag && song.isAddendum == isAddendum;
}
