/*
 * Lists the scores of all known books that share a search key with the shown score, and can fetch
 * their missing images. A newly shown score arrives through the observer call and is loaded only
 * while this panel is active; paging inside the panel ends in the same load. Loading clears the
 * list, waits for the database and then writes the result, unless a generation counter tells that
 * a later load has begun. Image downloads come last and work on a copy of the list.
 */
#include "app/viewer/same_name_panel_controller.h"

#include "app/core/files.h"
#include "app/core/logger.h"
#include "app/core/paths.h"
#include "app/core/registry.h"
#include "app/library/database_access.h"
#include "app/library/song_book_store.h"
#include "app/service/download_urls.h"
#include "app/service/file_download.h"
#include "app/viewer/score_image_model.h"
#include "app/viewer/score_panels.h"
#include "app/viewer/shown_score_observers.h"

#include <QPointer>

SameNamePanelController::SameNamePanelController(QObject* parent) : BaseController(parent) {}

// Registers for announcements of shown scores. Without a current observer registry the panel loads
// only when load() or step() is called directly.
void SameNamePanelController::onStart()
{
    BaseController::onStart();
    if (auto* observers = ShownScoreObservers::current())
        observers->add(this, this);
}

void SameNamePanelController::scoreShown(const SongPtr& score, const SongBookPtr& book,
                                         const QString& description)
{
    Q_UNUSED(book);
    Q_UNUSED(description);
    // The book is not needed from the caller, as load() looks it up by the score's book id. The
    // load is started without waiting for it to end.
    const auto panels = Registry::service<ScorePanels>();
    if (!panels || !panels->isPanelActive(ScorePanel::sameName))
        return;
    // With the words editor shown, the list's missing images are fetched for it.
    load(panels->isWordsEditPanelShown(), score);
}

void SameNamePanelController::setSelection(const SongPtr& song)
{
    // Compares pointers, not contents: another object for the same score counts as a new
    // selection.
    if (song == m_selection)
        return;
    m_selection = song;
    Q_EMIT selectionChanged();
}

// Joins the image table with itself: one side finds the row of the given score, the other collects
// the rows with the same key. A null score or a failed query gives an empty list.
QCoro::Task<QList<SongPtr>> SameNamePanelController::sameNameScores(SongPtr score)
{
    QList<SongPtr> found;
    if (!score)
        co_return found;
    const QString path = databaseFilePath(QString::fromLatin1(kBooksDatabase));
    QString sql;
    QVariantList parameters;
    if (score->id < 1) {
        // A self-added score has no catalogue id: its identity in its book names it.
        sql = QStringLiteral(
            "select b.* from Image a,Image b,Book c where a.bookId=c.id and c.name=? and a.no=? and "
            "a.mt=? and a.a=? and a.key=b.key");
        // The values must stay in the order of the question marks, and the appendix flag is bound
        // as 1 or 0.
        parameters = {score->bookName.value_or(QString()), score->no, score->multiTag,
                      qint64(score->isAddendum ? 1 : 0)};
    } else {
        sql = QStringLiteral("select b.* from Image a,Image b where a.id=? and a.key=b.key");
        parameters = {score->id};
    }
    const auto result = co_await queryDatabase(path, sql, parameters);
    if (!result.ok())
        co_return found;
    for (const auto& row : result.rows) {
        QString error;
        SongPtr song = Song::fromRow(row, &error);
        // One unreadable row is logged and skipped, so it does not cost the rest of the list.
        if (!song) {
            logMessage(QStringLiteral("sameNameScores ") + error);
            continue;
        }
        const SongBookPtr book = SongBookStore::current()->bookById(song->bookId);
        if (!book)
            continue;
        // The query selects image columns only, so the book's name has to come from the store.
        // Rows whose book the store does not know were dropped above.
        song->bookName = book->name;
        found.append(song);
    }
    co_return found;
}

QCoro::Task<> SameNamePanelController::load(bool download, SongPtr score)
{
    if (!score)
        co_return;
    QPointer<SameNamePanelController> self(this);
    // Set before the early return below, so that step() pages on from the new score even when the
    // list stays as it is.
    m_currentScore = score;
    m_download = download;
    for (const auto& entry : std::as_const(m_list)) {
        if (entry && SongBookStore::isScore(*entry, score->no, score->isAddendum, score->multiTag))
            co_return;
    }
    // Raised only once a real reload is certain; the value is compared after the query to find out
    // whether a later load took over.
    const quint64 generation = ++m_generation;
    m_book = SongBookStore::current()->bookById(score->bookId);
    m_list.clear();
    Q_EMIT listChanged();
    if (m_book) {
        // Number 12 in the appendix of a book named "A" reads "A 附录 第12首".
        m_titleText = score->bookName.value_or(QString()) + QLatin1Char(' ') +
                      (score->isAddendum ? QStringLiteral("附录") : QString()) + QStringLiteral(" 第") +
                      QString::number(score->no) + QStringLiteral("首");
        Q_EMIT titleTextChanged();
        const QList<SongPtr> found = co_await sameNameScores(score);
        // A later load owns the list now.
        if (!self || generation != m_generation)
            co_return;
        m_list = found;
        Q_EMIT listChanged();
        SongPtr selected;
        for (const auto& entry : std::as_const(m_list)) {
            // The query built new objects, so the shown score is found by id and not by pointer.
            // With no match the selection becomes null.
            if (entry && entry->id == score->id) {
                selected = entry;
                break;
            }
        }
        setSelection(selected);
    }
    // The list is passed by value, so a later load can replace m_list while the downloads still
    // run.
    if (download)
        co_await downloadMissingImages(m_list, score);
}

QCoro::Task<> SameNamePanelController::step(bool forward)
{
    if (!m_currentScore || !m_book || m_book->songs.isEmpty())
        co_return;
    const auto& songs = m_book->songs;
    // A score that is not in the book gives -1, which leads to the first song going forward and to
    // the last going back.
    const int i = songs.indexOf(m_currentScore);
    int target = 0;
    // Both ends wrap around: with three songs, forward from index 2 gives 0 and back from index 0
    // gives 2.
    if (forward)
        target = i + 1 >= songs.size() ? 0 : i + 1;
    else
        target = i - 1 < 0 ? songs.size() - 1 : i - 1;
    co_await load(m_download, songs.at(target));
}

// Fetches the images one after another and touches no member of the panel. A failed download
// leaves its entry unchanged, and the loop goes on with the next one.
QCoro::Task<> SameNamePanelController::downloadMissingImages(QList<SongPtr> entries, SongPtr score)
{
    for (const auto& entry : entries) {
        if (!entry || entry == score || entry->id < 1)
            continue;
        // An image may already lie at the usual place without the entry knowing it; then the path
        // is filled in and nothing is downloaded.
        if (entry->imagePath.value_or(QString()).isEmpty()) {
            const QString usual = SongBookStore::scoreImagePath(*entry);
            if (isFilePath(usual))
                entry->imagePath = usual;
        }
        if (isFilePath(entry->imagePath.value_or(QString())))
            continue;
        const QString target = SongBookStore::scoreImagePath(*entry);
        const QString url = DownloadUrls::scoreImageUrl(entry->id, false);
        if (target.isEmpty() || url.isEmpty())
            continue;
        // The same one lock as the image views: downloads of score images never overlap.
        auto guard = co_await ScoreImageModel::downloadLock().lock();
        const RequestResult<QString> arrived = co_await downloadFile(url, target);
        // Released before the clean-up below, so other image downloads wait for the transfer
        // alone.
        guard.unlock();
        if (!arrived.success())
            continue;
        // The former file is deleted only after the new one has arrived, and only if it lies under
        // the data or cache folder; a file elsewhere is kept.
        const QString old = entry->imagePath.value_or(QString());
        if (!old.isEmpty() && old != target &&
            (isPathUnder(old, dataRootPath()) || isPathUnder(old, cacheDirPath())))
            deleteFileQuietly(old);
        entry->imagePath = target;
        logMessage(QStringLiteral("same download image ") + target);
    }
}
