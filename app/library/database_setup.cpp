/*
 * Makes sure the three database files exist and can be used, creating them from the shipped assets
 * where needed. prepareDatabases handles them one after another, each under its own lock and after
 * the kept connections are closed. inspectDatabaseFile sorts a file into a state, and needsMaking
 * turns that state into a decision, moving unusable files aside on the way. The catalogue and the
 * offline file are unpacked from zip archives, while the personal file is copied, or rescued when
 * it is damaged. New content is inspected before the old file's journals are touched.
 */
#include "app/library/database_setup.h"

#include "app/core/files.h"
#include "app/core/logger.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/time_utils.h"
#include "app/library/asset_paths.h"
#include "app/library/database_access.h"
#include "app/library/database_locks.h"
#include "app/library/database_recovery.h"
#include "app/library/short_words_index.h"
#include "app/library/zip_archive.h"
#include "velmora_build_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <sqlite3.h>
#include <system_error>

namespace {
void logUnpackError(const QString& error)
{
    logError(QStringLiteral("_unCompression:"), error);
}

// Table names of an existing file. The file is opened for writing (never created) so that a
// journal left by a crash is played back first. The code is the engine's result.
QStringList tableNames(const QString& path, int* code)
{
    sqlite3* handle = nullptr;
    const QByteArray file = path.toUtf8();
    // Opening does not yet read the file's content, so a file that is no database usually shows
    // itself only when the query is prepared or stepped.
    QStringList names;
    *code = sqlite3_open_v2(file.constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    if (*code != SQLITE_OK) {
        // A failed open can still leave a handle that has to be closed.
        sqlite3_close_v2(handle);
        return names;
    }
    sqlite3_stmt* statement = nullptr;
    *code = sqlite3_prepare_v2(handle, "select name from sqlite_master where type='table'", -1, &statement,
                               nullptr);
    // Ends in one of two ways: SQLITE_DONE breaks out with the code still SQLITE_OK, and any other
    // result is stored in the code, which stops the loop. Names read before such a failure are
    // still returned, so callers must look at the code first.
    while (*code == SQLITE_OK) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        else if (rc != SQLITE_DONE)
            *code = rc;
        else
            break;
    }
    sqlite3_finalize(statement);
    sqlite3_close_v2(handle);
    return names;
}

// Call this only when the database file itself is about to be replaced: a journal or write-ahead
// log can hold changes that the main file still needs.
void removeJournals(const QString& databasePath)
{
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const QString journal = databasePath + QLatin1String(suffix);
        if (QFileInfo::exists(journal))
            QFile::remove(journal);
    }
}

bool replaceFile(const QString& source, const QString& target, QString* error)
{
    std::error_code code;
    // Unlike QFile::rename, this replaces an existing target, so there is no need to delete the
    // old database first.
    std::filesystem::rename(std::filesystem::path(source.toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), code);
    if (code) {
        if (error)
            *error = QString::fromLocal8Bit(code.message().c_str());
        return false;
    }
    return true;
}

// A file that holds bytes but no readable database is moved aside, not destroyed.
void setAsideUnreadable(const QString& path)
{
    // The time in the name lets several set-aside files lie side by side.
    const QString aside = path + QStringLiteral(".") + QString::number(nowMillis()) + QStringLiteral(".bad");
    if (QFile::rename(path, aside))
        logError(QStringLiteral("prepareDatabases"), QStringLiteral("moved an unreadable file to ") + aside);
    else
        logError(QStringLiteral("prepareDatabases"), QStringLiteral("cannot move aside ") + path);
}

// Whether a file must be made (again); a file with only some of its tables is kept and logged.
bool needsMaking(const QString& path, const QStringList& tables)
{
    // More than a question: on a true answer for a damaged file, the file has been told to move
    // aside first. Partial and inaccessible files answer false, because replacing them would lose
    // data that may still be readable, now or at a later start.
    switch (DatabaseSetup::inspectDatabaseFile(path, tables)) {
    case DatabaseSetup::FileState::complete:
        // Tables that open can still hide damaged pages; every later read of them would fail.
        if (DatabaseRecovery::passesQuickCheck(path))
            return false;
        setAsideUnreadable(path);
        return true;
    case DatabaseSetup::FileState::partial:
        logError(QStringLiteral("prepareDatabases"),
                 QFileInfo(path).fileName() + QStringLiteral(" lacks some of its tables; kept as it is"));
        return false;
    case DatabaseSetup::FileState::inaccessible:
        logError(QStringLiteral("prepareDatabases"),
                 QFileInfo(path).fileName() + QStringLiteral(" cannot be read now; kept"));
        return false;
    case DatabaseSetup::FileState::unreadable:
        setAsideUnreadable(path);
        return true;
    // Stands for an absent or empty file and also for a readable database with none of the
    // expected tables; nothing is moved aside for these.
    case DatabaseSetup::FileState::missing:
        break;
    }
    return true;
}
} // namespace

// Names are compared exactly, including case. A name added here that the shipped asset lacks makes
// unpackDatabaseAsset reject the asset, and existing files without it become partial and stay as
// they are. The same holds for the offline list.
QStringList DatabaseSetup::catalogueTables()
{
    return {QStringLiteral("Book"), QStringLiteral("Image")};
}

QStringList DatabaseSetup::offlineTables()
{
    return {QStringLiteral("lrc"), QStringLiteral("words"), QStringLiteral("description")};
}

QStringList DatabaseSetup::personalTables()
{
    // copyAssetFile demands all of these from the shipped file, and
    // DatabaseRecovery::outcomeMessage has a display name for each; a new table would appear there
    // under its raw name.
    return {QStringLiteral("Book"), QStringLiteral("FavoriteImage"), QStringLiteral("History")};
}

DatabaseSetup::FileState DatabaseSetup::inspectDatabaseFile(const QString& path,
                                                            const QStringList& expectedTables)
{
    const QFileInfo info(path);
    // An empty file must be caught here, since SQLite opens it without complaint as a database
    // that has no tables.
    if (!info.exists() || !info.isFile() || info.size() == 0)
        return FileState::missing;
    int code = SQLITE_OK;
    const QStringList names = tableNames(path, &code);
    // The low byte of an extended result code is its primary code: 267 (SQLITE_CORRUPT_VTAB) &
    // 0xff gives 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
        return FileState::unreadable;
    // Other errors, such as a busy file or refused access, say nothing about the content, so they
    // are kept apart from damage. This comes before the counting because the list of names may be
    // cut short.
    if (code != SQLITE_OK)
        return FileState::inaccessible;
    int present = 0;
    for (const QString& table : expectedTables) {
        if (names.contains(table))
            ++present;
    }
    if (present == 0)
        return FileState::missing;
    // With the three offline tables, finding lrc and words gives 2 of 3 and so partial; extra
    // tables in the file do not matter.
    return present == expectedTables.size() ? FileState::complete : FileState::partial;
}

// Unpacks beside the target, checks the result and only then swaps it in, so a failure before the
// swap leaves the old database in use. The caller must hold the target's lock and have released
// the kept connections.
DatabaseSetup::UnpackOutcome unpackDatabaseAsset(const QString& assetName, const QString& entryName,
                                                 const QString& targetFolder,
                                                 const QStringList& expectedTables)
{
    using DatabaseSetup::UnpackOutcome;
    const QString target = joinPath(targetFolder, entryName);
    if (target.isEmpty()) {
        logUnpackError(QStringLiteral("bad entry name"));
        return UnpackOutcome::failed;
    }
    if (!QDir().mkpath(targetFolder)) {
        logUnpackError(QStringLiteral("cannot create ") + targetFolder);
        return UnpackOutcome::failed;
    }
    ZipArchive archive;
    QString error;
    if (!archive.open(assetPath(assetName), QByteArray(BuildSettings::kArchivePassword), &error)) {
        logUnpackError(error);
        return UnpackOutcome::failed;
    }
    // Reported apart from the other failures, so a caller can tell an archive without this entry
    // from one that could not be read or written.
    if (!archive.hasEntry(entryName)) {
        logUnpackError(assetName + QStringLiteral(" holds no entry ") + entryName);
        return UnpackOutcome::entryMissing;
    }
    // Lies in the target's folder, so the final rename stays within one file system and needs no
    // copying.
    const QString temporary =
        target + QStringLiteral(".") + QString::number(nowMillis()) + QStringLiteral(".tmp");
    if (!archive.extractTo(entryName, temporary, &error)) {
        logUnpackError(error);
        return UnpackOutcome::failed;
    }
    // Partial is not enough for a new file, though needsMaking tolerates it in an existing one.
    if (DatabaseSetup::inspectDatabaseFile(temporary, expectedTables) != DatabaseSetup::FileState::complete) {
        QFile::remove(temporary);
        logUnpackError(entryName + QStringLiteral(" is not a usable database"));
        return UnpackOutcome::failed;
    }
    // A journal left by the old file would be played back into the new one.
    removeJournals(target);
    if (!replaceFile(temporary, target, &error)) {
        QFile::remove(temporary);
        logUnpackError(error);
        return UnpackOutcome::failed;
    }
    return UnpackOutcome::written;
}

// Puts the shipped personal file at the target. It serves both a first start and the rescue, which
// passes it as putFreshFile and goes on only if it answers true.
bool copyAssetFile(const QString& target)
{
    const QString source = assetPath(QStringLiteral("personal.db"));
    if (!isFilePath(source)) {
        logError(QStringLiteral("copyAssetFile"), QStringLiteral("missing asset ") + source);
        return false;
    }
    // Checked before the target's journals are removed, so an unusable asset changes nothing
    // there.
    if (DatabaseSetup::inspectDatabaseFile(source, DatabaseSetup::personalTables()) !=
        DatabaseSetup::FileState::complete) {
        logError(QStringLiteral("copyAssetFile"), QStringLiteral("the asset is not a usable database"));
        return false;
    }
    removeJournals(target);
    if (!copyFileQuietly(source, target)) {
        logError(QStringLiteral("copyAssetFile"), QStringLiteral("cannot copy to ") + target);
        return false;
    }
    return true;
}

// Each block's guard is released at its closing brace, so only one of the three locks is held at a
// time. Failures are logged and the next file still gets its turn.
QCoro::Task<> prepareDatabases()
{
    using namespace DatabaseSetup;
    const QString folder = databaseFolderPath();
    if (folder.isEmpty()) {
        logError(QStringLiteral("prepareDatabases"), QStringLiteral("the support folder is not known"));
        co_return;
    }
    if (!isDirectoryPath(folder) && !QDir().mkpath(folder))
        logError(QStringLiteral("prepareDatabases"), QStringLiteral("cannot create ") + folder);

    {
        const QString books = databaseFilePath(QLatin1String(kBooksDatabase));
        auto guard = co_await DatabaseLocks::lockFor(books).lock();
        // Called once the lock is held and before the file is inspected or replaced, since a kept
        // connection would go on using the old file.
        releaseKeptDatabases();
        const bool current = PrefKeys::BookTimestamp.get() >= kShippedBookTimestamp &&
                             PrefKeys::ImageTimestamp.get() >= kShippedImageTimestamp;
        // Either timestamp below the shipped one is enough to unpack again, and the short circuit
        // then skips the inspection because the file is replaced anyway.
        if (!current || needsMaking(books, catalogueTables())) {
            if (unpackDatabaseAsset(QStringLiteral("books.zip"), QLatin1String(kBooksDatabase), folder,
                                    catalogueTables()) == UnpackOutcome::written) {
                // Set only after a successful write, so a failed unpack of outdated data is tried
                // again on the next run. The values can also go down: with 300 stored and 200
                // shipped, replacing a damaged file sets 200, which is what the new file holds.
                PrefKeys::BookTimestamp.set(kShippedBookTimestamp);
                PrefKeys::ImageTimestamp.set(kShippedImageTimestamp);
            }
        }
    }
    {
        const QString offline = offlineDatabasePath();
        auto guard = co_await DatabaseLocks::lockFor(offline).lock();
        releaseKeptDatabases();
        if (needsMaking(offline, offlineTables()))
            unpackDatabaseAsset(QStringLiteral("offline.zip"), QLatin1String(kOfflineDatabase), folder,
                                offlineTables());
        // The shipped file and files of earlier versions come without the short-words index.
        if (inspectDatabaseFile(offline, offlineTables()) == FileState::complete) {
            // The connection closes at the end of this statement, before the guard gives up the
            // lock, so the index is complete when others get in.
            if (auto db = Database::open(offline))
                co_await ensureShortWordsIndex(*db);
        }
    }
    {
        const QString personal = databaseFilePath(QLatin1String(kPersonalDatabase));
        auto guard = co_await DatabaseLocks::lockFor(personal).lock();
        releaseKeptDatabases();
        // The user's history and favourites are in this file: a damaged one is rescued, not replaced.
        const FileState state = inspectDatabaseFile(personal, personalTables());
        // Damage seen either while reading the schema or by the quick check leads to the rescue,
        // which fetches the fresh file itself. What is left for needsMaking is to copy the asset
        // for a missing file and to keep a partial or inaccessible one.
        if (state == FileState::unreadable ||
            (state == FileState::complete && !DatabaseRecovery::passesQuickCheck(personal)))
            DatabaseRecovery::rescuePersonalDatabase(personal, copyAssetFile);
        else if (needsMaking(personal, personalTables()))
            copyAssetFile(personal);
    }
}
