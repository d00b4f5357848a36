#include "app/library/custom_book_scanner.h"

#include "app/core/logger.h"
#include "app/core/paths.h"
#include "app/library/custom_books.h"
#include "app/library/score_entries.h"

CustomBookScanner::CustomBookScanner(std::function<qint64()> lastCustomBookId,
                                     std::function<void(qint64)> setLastCustomBookId)
    : m_lastCustomBookId(std::move(lastCustomBookId)), m_setLastCustomBookId(std::move(setLastCustomBookId))
{
}

QCoro::Task<> CustomBookScanner::scan(std::shared_ptr<SongBookStore> store) const
{
    // Copied before the first wait, so the scan does not need its scanner to outlive it.
    const auto lastCustomBookId = m_lastCustomBookId;
    const auto setLastCustomBookId = m_setLastCustomBookId;
    if (configuredRootIsMissing()) {
        // A drive that is unplugged right now must not cost the user its books.
        logMessage(QStringLiteral("scanCustomBooks skipped: the data folder is missing"));
        co_return;
    }
    // A named list: GCC 12 mishandles a co_await inside a range-for over a temporary.
    const QStringList folderNames = bookFolderNames();
    for (const QString& name : folderNames) {
        if (store->bookByName(name))
            continue;
        qint64 value = lastCustomBookId();
        if (value == 0)
            value = co_await maxBookId();
        const qint64 id = value < 10000 ? 10001 : value + 1;
        setLastCustomBookId(id);
        // The book joins the list only when its folder gives it at least one entry.
        auto book = SongBookPtr::create(id, name, SongBook::kCustomBookType);
        co_await store->loadSongsIfStale(book);
    }
    const QList<SongBookPtr> books = store->books();
    for (const SongBookPtr& book : books) {
        if (!book->isCustom() || folderLastModified(*book) != 0)
            continue;
        deleteBook(book->id);
        store->remove(book);
    }
}
