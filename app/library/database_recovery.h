#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

// Checks of the database files at start, and the rescue of a damaged "personal.db".
namespace DatabaseRecovery {
// "PRAGMA quick_check" answers "ok". A file that cannot be opened does not pass.
bool passesQuickCheck(const QString& path);

struct Outcome
{
    QString asidePath;                      // where the damaged file now lies
    QList<QPair<QString, int>> rowsByTable; // rows copied, in table order
    bool rowsLost = false;                  // some part of the file could not be read
    bool ok = false;                        // a fresh file is in place
};

// Copies every row that can still be read from the tables of `damaged` into the tables of the
// same name in `fresh`, table by table and row by row, stepping over what cannot be read.
// Answers the rows copied per table, and whether anything was skipped.
QList<QPair<QString, int>> copyReadableRows(const QString& damaged, const QString& fresh, bool* rowsLost);

// Moves a damaged "personal.db" aside, puts a fresh one in its place with putFreshFile (the
// shipped one), copies into it what can still be read and tells the user what came back with
// a sheet.
Outcome rescuePersonalDatabase(const QString& path,
                               const std::function<bool(const QString& target)>& putFreshFile);

// The text the user is shown once the rescue is done.
QString outcomeMessage(const Outcome& outcome);
} // namespace DatabaseRecovery
