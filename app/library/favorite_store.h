#pragma once

#include "app/library/database.h"
#include "app/library/model/favorite_image.h"
#include "app/library/model/song.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

// Table FavoriteImage of "personal.db" and its synchronisation with the account on the service.
// Every change is written locally with ut 0 and sent at once when online and logged in; a
// synchronisation merges the service's rows and sends again whatever is still unconfirmed.
namespace FavoriteStore {
// "" for a catalogue score; else book name, "|", "f" for an appendix, number, letters, title.
QString customScoreKey(const Song& song);

QCoro::Task<bool> isFavoriteImage(Song song);
QCoro::Task<bool> addFavorite(qint64 collectionId, Song song);
QCoro::Task<bool> removeFavorite(Song song);
QCoro::Task<qint64> latestFavoriteUploadTime();
// Answers whether the fetch succeeded; the unconfirmed rows are sent in either case.
QCoro::Task<bool> syncFavorites(QString loginName, qint64 since);
// Applies the service's rows to the table on this connection; local is the table as read in
// the same transaction and gets the stamps of the rows the service won.
void mergeServerFavorites(Database& db, const QList<FavoriteImage>& serverRows, QList<FavoriteImage>& local);

// Catalogue favourites joined with "books.db", then the self-added ones; books that are not in
// the book list are left out.
QCoro::Task<QList<FavoriteImage>> loadFavoriteImages();
// A self-added score's key read back by the file-name pattern; false when it does not parse.
bool parseCustomScoreKey(const QString& code, FavoriteImage& favorite);
} // namespace FavoriteStore
