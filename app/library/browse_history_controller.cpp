/*
 * Keeps a list of shown scores in memory beside the History table. recordHistory changes the list
 * at once and starts the write without awaiting it, while reloadBrowseHistory, begun at start,
 * appends the stored rows below anything recorded meanwhile. Opening an entry goes to the
 * HistoryScoreOpener that the Registry serves, and does nothing when there is none.
 */
#include "app/library/browse_history_controller.h"
#include "app/core/registry.h"
#include "app/library/history_score_opener.h"

#include "app/library/database_access.h"

#include <QPointer>

namespace {
QString personalDatabase()
{
    return databaseFilePath(QString::fromLatin1(kPersonalDatabase));
}
} // namespace

BrowseHistoryController::BrowseHistoryController(QObject* parent) : BaseController(parent) {}

void BrowseHistoryController::onStart()
{
    reloadBrowseHistory();
}

void BrowseHistoryController::recordHistory(const SongPtr& song)
{
    if (!song)
        return;
    const HistoryEntry entry = HistoryEntry::fromSong(*song);
    // One shown entry per number and letters, of any book and either appendix flag.
    for (int i = 0; i < m_entries.size(); ++i) {
        // Looser than the table's key: number 12 of one book pushes out number 12 of another here,
        // while the delete in addHistoryEntry also compares book and appendix flag, so both rows
        // stay stored.
        if (m_entries.at(i).no == entry.no && m_entries.at(i).multiTag == entry.multiTag) {
            m_entries.removeAt(i);
            break;
        }
    }
    m_entries.prepend(entry);
    Q_EMIT entriesChanged();
    // The QCoro task starts running at the call and goes on after its handle is dropped; a failed
    // write therefore goes unnoticed here.
    addHistoryEntry(entry);
}

// Takes the entry by value, since a reference could dangle once the coroutine suspends.
QCoro::Task<bool> BrowseHistoryController::addHistoryEntry(HistoryEntry entry)
{
    // The delete and the insert of one entry commit together, so a failed insert never loses
    // the row it was to replace.
    const QString path = personalDatabase();
    // A named local lives in the coroutine frame, so the captured entry lasts until the awaited
    // transaction ends.
    const DatabaseAction action = [entry](Database& db) -> QCoro::Task<> {
        const qint64 flag = entry.isAddendum ? 1 : 0;
        db.execute(QStringLiteral("delete from History where bn=? and no=? and mt=? and a=?"),
                   {entry.bookName, entry.no, entry.multiTag, flag});
        db.execute(
            QStringLiteral("insert into History(bn,n,no,mt,a,t,ts)values(?, ?, ?, ?, ?, ?, ?)"),
            {entry.bookName, entry.title, entry.no, entry.multiTag, flag, entry.timeText, entry.timestamp});
        co_return;
    };
    co_return co_await inTransaction(path, action);
}

QCoro::Task<QList<HistoryEntry>> BrowseHistoryController::readHistory()
{
    const QString path = personalDatabase();
    const QString sql = QStringLiteral("select * from History order by t desc limit %1").arg(kShownEntries);
    const auto result = co_await queryDatabase(path, sql);
    QList<HistoryEntry> entries;
    if (!result.ok())
        co_return entries;
    for (const auto& row : result.rows)
        entries.append(HistoryEntry::fromRow(row));
    co_return entries;
}

QCoro::Task<> BrowseHistoryController::reloadBrowseHistory()
{
    // The controller may be destroyed during the await; the guarded pointer is then null and no
    // member is touched.
    QPointer<BrowseHistoryController> self(this);
    const QList<HistoryEntry> read = co_await readHistory();
    if (!self)
        co_return;
    // A score shown while the rows were read is in the list already; its older row stays out.
    const QList<HistoryEntry> recorded = m_entries;
    // Rows are compared with the list as it was before this loop. On a repeated call the entries
    // already listed count as recorded, so only missing rows are added, at the end.
    for (const auto& entry : read) {
        const bool shownMeanwhile =
            std::any_of(recorded.cbegin(), recorded.cend(), [&entry](const HistoryEntry& e) {
                return e.bookName == entry.bookName && e.no == entry.no && e.multiTag == entry.multiTag &&
                       e.isAddendum == entry.isAddendum;
            });
        if (!shownMeanwhile)
            m_entries.append(entry);
    }
    Q_EMIT entriesChanged();
}

QCoro::Task<> BrowseHistoryController::clearHistory()
{
    m_entries.clear();
    Q_EMIT entriesChanged();
    const QString path = personalDatabase();
    const QString sql = QStringLiteral("delete from History");
    // No member is used after this await, so no guarded pointer is needed.
    co_await executeOnFile(path, sql);
}

void BrowseHistoryController::openEntry(const HistoryEntry& entry) const
{
    // The local shared pointer keeps the opener alive through the call, even if it is withdrawn
    // meanwhile.
    if (const auto opener = Registry::service<HistoryScoreOpener>())
        opener->openHistoryEntry(entry);
}
