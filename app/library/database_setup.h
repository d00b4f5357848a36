#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

// Setting up the three database files from the shipped assets.
namespace DatabaseSetup {
// The largest Book and Image stamps of the shipped catalogue.
inline constexpr qint64 kShippedBookTimestamp = 330178747;
inline constexpr qint64 kShippedImageTimestamp = 334242737;

QStringList catalogueTables();
QStringList offlineTables();
QStringList personalTables();

enum class FileState
{
    // Absent, empty, or a database holding none of the expected tables.
    missing,
    // Not readable as a database at all, though it holds bytes.
    unreadable,
    // Cannot be read right now (locked by another program, an I/O error): kept.
    inaccessible,
    // Holds some but not all expected tables: kept, since it may hold the user's data.
    partial,
    complete
};
FileState inspectDatabaseFile(const QString& path, const QStringList& expectedTables);

enum class UnpackOutcome
{
    written,
    entryMissing,
    failed
};
} // namespace DatabaseSetup

// Makes ".db" and, where needed, unpacks "books.db" and "offline.db" and copies "personal.db".
// The catalogue stamps are set only once the shipped "books.db" is in place.
QCoro::Task<> prepareDatabases();

// Unpacks one entry of a shipped archive into targetFolder through a temporary name: the entry
// is read to its end (so its CRC and authentication are checked), the result must open as a
// database holding expectedTables, and only then replaces the old file.
DatabaseSetup::UnpackOutcome unpackDatabaseAsset(const QString& assetName, const QString& entryName,
                                                 const QString& targetFolder,
                                                 const QStringList& expectedTables);
// Copies the shipped "personal.db" to target; answers whether it worked.
bool copyAssetFile(const QString& target);
