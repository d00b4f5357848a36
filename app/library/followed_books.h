#pragma once

#include "app/library/model/song_book.h"

#include <QCoro/QCoroTask>
#include <QString>

// The books the user follows and their order groups: table Book of "personal.db", and for a
// logged-in user the service's copy under "/favorite/books".

// Stores the book's followed flag and order group (one transaction) and sends them when online
// and logged in. The row keeps ts 0 until the service's record comes back.
QCoro::Task<> setFavorite(SongBookPtr book);

// Takes in the service's records changed since the lower bound, then sends every unsent row.
// A fetched record replaces an unsent local row only when it holds the same flag and order
// group (the own upload coming back); otherwise the local change stays and is sent again.
QCoro::Task<> syncFollowedBooks(QString loginName, qint64 lowerBound);

// The largest stamp of table Book of "personal.db"; 0 when there is none.
QCoro::Task<qint64> latestFollowedBookTime();

// The after-log-in step of the followed books; it must run before the favourites' step.
QCoro::Task<> syncFollowedBooksAfterLogin(QString loginName);
