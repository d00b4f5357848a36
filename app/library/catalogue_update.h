#pragma once

#include "app/library/custom_book_scanner.h"
#include "app/library/model/song.h"
#include "app/library/model/song_book.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

// Brings "books.db" up to date from the catalogue service and tells the user which books are
// new and which followed books changed.

struct CatalogueChanges
{
    QList<qint64> newBooks;
    QList<qint64> changedBooks;
    // False when the transaction could not be committed; the lists then name nothing.
    bool committed = false;
};

// Writes the records into "books.db" in one transaction. Each record runs in its own
// savepoint: a record whose statement fails is rolled back alone and logged, and the book list
// in memory changes only for records that were kept.
QCoro::Task<CatalogueChanges> applyCatalogueChanges(QList<SongBookPtr> books, QList<SongPtr> scores);

// The toast of one update: "新增歌本：" with the new books, "更新歌本：" with the changed books the
// user follows; "" when neither has a name. Marks the books as changed now and reloads the
// loaded lists of changed books without waiting.
QString noteCatalogueChanges(const CatalogueChanges& changes);

// The whole update: nothing when offline; a failed request writes nothing. Posts the notice
// updateCatalogue after every finished update.
QCoro::Task<> updateCatalogueOnline();

// Replaces "books.db" under its lock with the shipped catalogue, unpacked through a temporary
// name; a failed unpack keeps the old file and its stamps. Answers whether it was replaced.
QCoro::Task<bool> restoreShippedCatalogue();

// The reset: the shipped catalogue, the book list again, the custom books of the data root,
// then the update from the service. One reset runs at a time; a second answers false at once.
QCoro::Task<bool> resetCatalogue(CustomBookScanner customBooks);
bool catalogueResetRunning();

// The reset as the app service runs it with its custom book counter; served by the shell.
class CatalogueReset
{
public:
    virtual ~CatalogueReset() = default;
    virtual QCoro::Task<bool> resetCatalogueDatabase() = 0;
};
