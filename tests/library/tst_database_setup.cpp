/*
 * Runs prepareDatabases on a database folder in a chosen state and checks which of the catalogue,
 * the personal file and the offline file are kept, unpacked or copied again from the assets, or
 * rescued after damage. A test brings about the state with the LibraryTest makers, with
 * overwritten pages or with archives it packs itself, and then looks at rows, files, log lines and
 * stored stamps. The stamps in PrefKeys are shared state: together with the files they decide
 * whether the catalogue is replaced, so they must be set before the call. Known rows, such as a
 * book named "old" or the word 'mine', tell an old file from a fresh one. Some tests call
 * prepareDatabases twice, as a second start would.
 */
#include "app/core/preference_keys.h"
#include "app/library/asset_paths.h"
#include "app/library/database_access.h"
#include "app/library/database_recovery.h"
#include "app/library/database_setup.h"
#include "app/library/score_entries.h"
#include "app/library/short_words_index.h"
#include "tests/library/library_test_support.h"
#include "tests/support/scripted_sheets.h"
#include "tests/support/test_environment.h"
#include "velmora_build_settings.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <zip.h>

namespace {
using DatabaseSetup::kShippedBookTimestamp;
using DatabaseSetup::kShippedImageTimestamp;

QString booksPath()
{
    return databaseFilePath(QLatin1String(kBooksDatabase));
}
QString personalPath()
{
    return databaseFilePath(QLatin1String(kPersonalDatabase));
}

// A catalogue the test can recognise after set-up: one book named "old".
bool makeMarkedCatalogue()
{
    return LibraryTest::makeCatalogue(
        QStringLiteral("insert into Book(id,name,booktype,ts,oid,mt) values(9,'old',0,1,1,0);"));
}

// True as long as the catalogue of makeMarkedCatalogue is in place. A query that fails gives no
// rows and therefore reads as false too.
bool hasMarker()
{
    return !LibraryTest::query(booksPath(), QStringLiteral("select * from Book where name='old'"))
                .rows.isEmpty();
}

// Packs one file as a single encrypted entry and returns false if any step fails. The entry name
// is independent of the name of the source file, which lets a test pack sound data under a wrong
// name.
bool writeZip(const QString& archive, const QString& entry, const QString& source, zip_uint16_t method,
              const char* password)
{
    int code = 0;
    // ZIP_TRUNCATE drops what an existing archive of that name holds, so the result has this one
    // entry only.
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        return false;
    zip_source_t* data = zip_source_file(zip, QFile::encodeName(source).constData(), 0, -1);
    // Without a source the index becomes -1 and takes the same failure path as a refused entry.
    const zip_int64_t index = data ? zip_file_add(zip, entry.toUtf8().constData(), data, 0) : -1;
    if (index < 0 || zip_file_set_encryption(zip, static_cast<zip_uint64_t>(index), method, password) != 0) {
        // Frees the handle without writing anything, whereas zip_close would try to write the
        // archive.
        zip_discard(zip);
        return false;
    }
    // libzip reads the source and writes the archive only here, so the source file must still
    // exist, and reading or writing errors show up in this result.
    return zip_close(zip) == 0;
}

// Must equal the page size of the databases under test; otherwise the noise would straddle two
// pages and pageCount would be off.
constexpr qint64 kPageSize = 4096;

// Overwrites whole pages with random bytes, as a failing disk leaves them.
bool damagePages(const QString& path, const QList<qint64>& pages)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // The fixed seed gives the same noise in each run, so a failure can be repeated.
    QRandomGenerator random(12);
    for (const qint64 page : pages) {
        QByteArray noise(kPageSize, Qt::Uninitialized);
        for (char& byte : noise)
            byte = static_cast<char>(random.bounded(256));
        // SQLite counts pages from 1, so page 3 starts at byte 8192. Overwriting pages inside the
        // file leaves its size as it was.
        if (!file.seek((page - 1) * kPageSize) || file.write(noise) != kPageSize)
            return false;
    }
    return true;
}

// Whole pages by file size; the division drops a part page at the end, as a cut file may have.
qint64 pageCount(const QString& path)
{
    return QFileInfo(path).size() / kPageSize;
}

// The table name becomes part of the SQL text because a name cannot be bound, so pass only fixed
// names.
qint64 rowCount(const QString& path, const QString& table)
{
    const auto result = LibraryTest::query(path, QStringLiteral("select count(*) as c from ") + table);
    // count(*) yields a row even for an empty table, so an empty result means that the query
    // failed. The -1 keeps that apart from a count of 0.
    return result.isEmpty() ? -1 : result.firstRow().value("c").toLongLong();
}

// Temporary files in the database folder; the list has to be empty after set-up, whether unpacking
// worked or not.
QStringList leftovers()
{
    return QDir(databaseFolderPath()).entryList({QStringLiteral("*.tmp")}, QDir::Files);
}
} // namespace

// The tests load the preferences before they call prepareDatabases, which reads and stores the
// stamps there.
class DatabaseSetupTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstStartUnpacksTheShippedFiles();
    void catalogueFollowsTheStamps_data();
    void catalogueFollowsTheStamps();
    void userFilesAreKeptOrMadeAgain_data();
    void userFilesAreKeptOrMadeAgain();
    void brokenArchiveLeavesOldFilesAndStamps_data();
    void brokenArchiveLeavesOldFilesAndStamps();
    void damagedShippedFilesAreUnpackedAgain_data();
    void damagedShippedFilesAreUnpackedAgain();
    void damagedPersonalFileKeepsWhatCanBeRead_data();
    void damagedPersonalFileKeepsWhatCanBeRead();
    void offlineFileGetsTheShortWordsIndex_data();
    void offlineFileGetsTheShortWordsIndex();
};

void DatabaseSetupTest::firstStartUnpacksTheShippedFiles()
{
    TestEnvironment env;
    env.loadPrefs();
    // The folder must be missing at first, so that the test covers its creation too.
    QVERIFY(!QFileInfo::exists(databaseFolderPath()));
    QCoro::waitFor(prepareDatabases());

    QCOMPARE(PrefKeys::BookTimestamp.get(), kShippedBookTimestamp);
    QCOMPARE(PrefKeys::ImageTimestamp.get(), kShippedImageTimestamp);
    // The generated catalogue holds exactly the stamps that are stored for it.
    const CatalogueTimestamps stamps = QCoro::waitFor(maxCatalogueTimestamps());
    QCOMPARE(stamps.book, kShippedBookTimestamp);
    QCOMPARE(stamps.image, kShippedImageTimestamp);
    QVERIFY(LibraryTest::query(booksPath(), QStringLiteral("select * from Image")).rows.size() >= 120);
    // offline.db comes from the archive with traditional encryption, books.db from the AES one.
    QVERIFY(!LibraryTest::query(offlineDatabasePath(), QStringLiteral("select * from words")).rows.isEmpty());
    QVERIFY(!LibraryTest::query(offlineDatabasePath(), QStringLiteral("select * from lrc")).rows.isEmpty());
    // The personal file is a plain copy of the asset, so it is compared byte for byte; a write to
    // it during set-up would already break this.
    QCOMPARE(LibraryTest::readFile(personalPath()),
             LibraryTest::readFile(assetPath(QStringLiteral("personal.db"))));
    for (const QString table : {"Book", "FavoriteImage", "History"})
        QVERIFY(LibraryTest::query(personalPath(), QStringLiteral("select count(*) as c from ") + table)
                    .firstRow()
                    .value("c")
                    .toLongLong() == 0);
    QVERIFY(leftovers().isEmpty());
    // The archive password must not show up in the log, not even inside a longer message.
    QVERIFY(!env.logLines.join('\n').contains(QLatin1String(BuildSettings::kArchivePassword)));
}

// The catalogue is replaced as soon as either stamp lies below the shipped one. Equal stamps are
// enough to keep it, so the rows test the border from both sides.
void DatabaseSetupTest::catalogueFollowsTheStamps_data()
{
    QTest::addColumn<qint64>("bookStamp");
    QTest::addColumn<qint64>("imageStamp");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("at the shipped stamps: kept") << kShippedBookTimestamp << kShippedImageTimestamp << false;
    QTest::newRow("newer stamps: kept") << kShippedBookTimestamp + 5 << kShippedImageTimestamp + 9 << false;
    QTest::newRow("book stamp one below: replaced")
        << kShippedBookTimestamp - 1 << kShippedImageTimestamp << true;
    QTest::newRow("image stamp one below: replaced")
        << kShippedBookTimestamp << kShippedImageTimestamp - 1 << true;
}

void DatabaseSetupTest::catalogueFollowsTheStamps()
{
    QFETCH(qint64, bookStamp);
    QFETCH(qint64, imageStamp);
    QFETCH(bool, replaced);
    TestEnvironment env;
    env.loadPrefs();
    // The marked file is sound and has its tables, so only the stamps can be a reason to replace
    // it.
    QVERIFY(makeMarkedCatalogue());
    PrefKeys::BookTimestamp.set(bookStamp);
    PrefKeys::ImageTimestamp.set(imageStamp);
    QCoro::waitFor(prepareDatabases());
    QCOMPARE(hasMarker(), !replaced);
    // A replacement stores both shipped stamps, even if just one was behind. A kept catalogue
    // leaves both alone: stamps 5 and 9 above the shipped ones stay that way.
    QCOMPARE(PrefKeys::BookTimestamp.get(), replaced ? kShippedBookTimestamp : bookStamp);
    QCOMPARE(PrefKeys::ImageTimestamp.get(), replaced ? kShippedImageTimestamp : imageStamp);
}

// Each state is applied to the personal and the offline file alike, and "kept" holds for both.
void DatabaseSetupTest::userFilesAreKeptOrMadeAgain_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("kept");
    QTest::newRow("a personal.db with the user's rows is kept") << "full" << true;
    QTest::newRow("an empty file is made again") << "empty" << false;
    QTest::newRow("a database with none of its tables is made again") << "foreign" << false;
    QTest::newRow("a database with some of its tables is kept") << "partial" << true;
    QTest::newRow("bytes that are no database are set aside") << "garbage" << false;
}

void DatabaseSetupTest::userFilesAreKeptOrMadeAgain()
{
    QFETCH(QString, setup);
    QFETCH(bool, kept);
    TestEnvironment env;
    env.loadPrefs();
    const QString history =
        QStringLiteral("insert into History(bn,n,no,mt,a,t,ts) values('b','t',1,'',0,'x',1);");
    if (setup == QLatin1String("full")) {
        QVERIFY(LibraryTest::makePersonal(history));
        QVERIFY(LibraryTest::makeOffline(QStringLiteral("insert into words values(1, 'mine');")));
    } else if (setup == QLatin1String("empty")) {
        // SQLite opens a file of zero bytes as a valid database without tables, so the lack of an
        // error on opening does not show that the file is usable.
        QVERIFY(LibraryTest::writeFile(personalPath(), QByteArray()));
        QVERIFY(LibraryTest::writeFile(offlineDatabasePath(), QByteArray()));
    } else if (setup == QLatin1String("foreign")) {
        // A sound database, but without a single expected table, so there is nothing of the user's
        // to keep.
        QVERIFY(LibraryTest::makeDatabase(personalPath(), {}, QStringLiteral("create table Other(x);")));
        QVERIFY(
            LibraryTest::makeDatabase(offlineDatabasePath(), {}, QStringLiteral("create table Other(x);")));
    } else if (setup == QLatin1String("partial")) {
        // One expected table is present in each file and the others are missing. Replacing such a
        // file would lose the row that it holds.
        QVERIFY(LibraryTest::makeDatabase(
            personalPath(), {}, QStringLiteral("create table History(bn,n,no,mt,a,t,ts);") + history));
        QVERIFY(LibraryTest::makeDatabase(offlineDatabasePath(), {},
                                          QStringLiteral("create table words(id, content); insert into words "
                                                         "values(1, 'mine');")));
    } else {
        // These bytes lack the SQLite header, so the file cannot be read as a database at all.
        QVERIFY(LibraryTest::writeFile(personalPath(), QByteArray(4096, 'x')));
        QVERIFY(LibraryTest::writeFile(offlineDatabasePath(), QByteArray(4096, 'x')));
    }
    QCoro::waitFor(prepareDatabases());

    const auto personalHistory = LibraryTest::query(personalPath(), QStringLiteral("select * from History"));
    const auto offlineWords =
        LibraryTest::query(offlineDatabasePath(), QStringLiteral("select * from words where id=1"));
    if (kept) {
        QCOMPARE(personalHistory.rows.size(), 1);
        QCOMPARE(offlineWords.firstRow().value("content").toString(), QStringLiteral("mine"));
    } else {
        QVERIFY(personalHistory.rows.isEmpty());
        // The new file has to be the shipped one itself and not just an empty file with the right
        // tables.
        QCOMPARE(LibraryTest::readFile(personalPath()),
                 LibraryTest::readFile(assetPath(QStringLiteral("personal.db"))));
        QVERIFY(
            !LibraryTest::query(offlineDatabasePath(), QStringLiteral("select * from lrc")).rows.isEmpty());
    }
    if (setup == QLatin1String("partial"))
        QVERIFY(env.logLines.join('\n').contains(QStringLiteral("lacks some of its tables")));
    // One for the personal and one for the offline file: unreadable bytes are renamed, not
    // deleted.
    if (setup == QLatin1String("garbage"))
        QCOMPARE(QDir(databaseFolderPath()).entryList({QStringLiteral("*.bad")}).size(), 2);
}

void DatabaseSetupTest::brokenArchiveLeavesOldFilesAndStamps_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("wrong password") << "password";
    QTest::newRow("flipped byte in an AES entry") << "flip-aes";
    QTest::newRow("flipped byte in a traditionally encrypted entry") << "flip-trad";
    QTest::newRow("no books.db entry") << "entry";
    QTest::newRow("an entry that is no database") << "notdb";
    QTest::newRow("no archive at all") << "absent";
}

// Whatever is wrong with the archive, the old catalogue and its stamps must stay a matching pair.
// New stamps beside the old file would make the next start believe that it is up to date.
void DatabaseSetupTest::brokenArchiveLeavesOldFilesAndStamps()
{
    QFETCH(QString, fault);
    TestEnvironment env;
    env.loadPrefs();
    // A private asset folder, so that the shipped archives are left alone; the destructor removes
    // it.
    QTemporaryDir assets;
    // Taken before the override is set below, so it still names the folder with the shipped
    // assets.
    const QString shipped = assetDirectory();
    QVERIFY(QFile::copy(shipped + QStringLiteral("/offline.zip"),
                        assets.filePath(QStringLiteral("offline.zip"))));
    QVERIFY(QFile::copy(shipped + QStringLiteral("/personal.db"),
                        assets.filePath(QStringLiteral("personal.db"))));

    // A good catalogue to pack, a little different from the old one.
    const QString source = assets.filePath(QStringLiteral("source.db"));
    // Holds "new" and no "old", so hasMarker would turn false if this catalogue were put in place
    // after all.
    QVERIFY(LibraryTest::makeDatabase(
        source, {QStringLiteral("books_schema.sql")},
        QStringLiteral("insert into Book(id,name,booktype,ts,oid,mt) values(1,'new',0,1,1,0);")));
    const QString archive = assets.filePath(QStringLiteral("books.zip"));
    const char* password = BuildSettings::kArchivePassword;
    // "absent" matches none of these branches, so books.zip is not written and the folder lacks
    // it.
    if (fault == QLatin1String("password")) {
        QVERIFY(writeZip(archive, QStringLiteral("books.db"), source, ZIP_EM_AES_256, "not-the-password"));
    } else if (fault.startsWith(QLatin1String("flip"))) {
        QVERIFY(writeZip(archive, QStringLiteral("books.db"), source,
                         fault == QLatin1String("flip-aes") ? ZIP_EM_AES_256 : ZIP_EM_TRAD_PKWARE, password));
        QByteArray bytes = LibraryTest::readFile(archive);
        // XOR with a non-zero value is sure to change the byte. The archive has a single entry, so
        // its middle lies in the encrypted data, where the change shows up as a failed
        // authentication code (AES) or checksum (traditional).
        bytes[bytes.size() / 2] = static_cast<char>(bytes.at(bytes.size() / 2) ^ 0x5a);
        QVERIFY(LibraryTest::writeFile(archive, bytes));
    } else if (fault == QLatin1String("entry")) {
        // Password, encryption and content are right here; only the name of the entry differs.
        QVERIFY(writeZip(archive, QStringLiteral("other.db"), source, ZIP_EM_AES_256, password));
    } else if (fault == QLatin1String("notdb")) {
        const QString text = assets.filePath(QStringLiteral("text.db"));
        // This entry unpacks without any error, so only a look at the unpacked content can turn it
        // down.
        QVERIFY(LibraryTest::writeFile(text, QByteArray(8192, 'z')));
        QVERIFY(writeZip(archive, QStringLiteral("books.db"), text, ZIP_EM_AES_256, password));
    }
    setAssetDirectoryOverride(assets.path());
    // Declared after assets and therefore run before it is destroyed: the override is lifted while
    // the folder still exists, also when a check below returns early.
    auto restore = qScopeGuard([]() { setAssetDirectoryOverride(QString()); });

    QVERIFY(makeMarkedCatalogue());
    // Both must lie below the shipped stamps, or the catalogue would be kept without a try at the
    // archive.
    PrefKeys::BookTimestamp.set(7);
    PrefKeys::ImageTimestamp.set(8);
    QCoro::waitFor(prepareDatabases());

    QVERIFY(hasMarker());
    QCOMPARE(PrefKeys::BookTimestamp.get(), 7);
    QCOMPARE(PrefKeys::ImageTimestamp.get(), 8);
    QVERIFY(leftovers().isEmpty());
    // Shows that unpacking was tried and failed. Without this the kept marker would prove little.
    QVERIFY(env.logLines.join('\n').contains(QStringLiteral("_unCompression:")));
    QVERIFY(!env.logLines.join('\n').contains(QLatin1String(password)));
    // The other files were still made.
    QVERIFY(QFileInfo(personalPath()).size() > 0);
    // Trouble with one archive must not end the set-up before the remaining files are made.
    QVERIFY(QFileInfo(offlineDatabasePath()).size() > 0);
}

void DatabaseSetupTest::damagedShippedFilesAreUnpackedAgain_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("books.db with damaged data pages") << "books";
    QTest::newRow("offline.db with damaged data pages") << "offline";
}

void DatabaseSetupTest::damagedShippedFilesAreUnpackedAgain()
{
    QFETCH(QString, file);
    TestEnvironment env;
    env.loadPrefs();
    // Makes sound files and stores the current stamps, so on the second start the damage alone can
    // lead to a new unpacking.
    QCoro::waitFor(prepareDatabases());
    const QString path = file == QLatin1String("books") ? booksPath() : offlineDatabasePath();
    const QString table = file == QLatin1String("books") ? QStringLiteral("Image") : QStringLiteral("words");
    const qint64 rows = rowCount(path, table);
    const qint64 pages = pageCount(path);
    // With at least 4 pages the two targets differ and spare page 1 with the file header: 4 pages
    // give 2 and 3. The file can still be opened, and the damage lies deeper.
    QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
    QVERIFY(damagePages(path, {pages / 2, pages - 1}));
    // Makes sure that the noise hit pages in use; otherwise the rest of the test would pass
    // without a repair.
    QVERIFY(!DatabaseRecovery::passesQuickCheck(path));

    QCoro::waitFor(prepareDatabases());
    QVERIFY(DatabaseRecovery::passesQuickCheck(path));
    // All rows are back, so the file was unpacked again and not merely salvaged.
    QCOMPARE(rowCount(path, table), rows);
    QCOMPARE(QDir(databaseFolderPath()).entryList({QStringLiteral("*.bad")}).size(), 1);
    QCOMPARE(PrefKeys::BookTimestamp.get(), kShippedBookTimestamp);
}

void DatabaseSetupTest::damagedPersonalFileKeepsWhatCanBeRead_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("cut to half its size") << "half";
    QTest::newRow("two random pages in the middle") << "pages";
}

void DatabaseSetupTest::damagedPersonalFileKeepsWhatCanBeRead()
{
    QFETCH(QString, damage);
    TestEnvironment env;
    env.loadPrefs();
    // Collects the messages meant for the user, whose number and text are checked at the end.
    ScriptedSheets sheets;
    QCoro::waitFor(prepareDatabases());
    // Enough rows that each table spans many pages: favourites first, then the history.
    constexpr int kRows = 1500;
    // Both recursive queries count from 1 to kRows. arg fills only %1 and leaves %0200d to
    // SQLite's printf, which pads each number to 200 digits: 1500 rows make about 300000 bytes, or
    // some 73 pages for each of the two tables.
    const QString rows =
        QStringLiteral(
            "with recursive n(x) as (select 1 union all select x + 1 from n where x < %1) "
            "insert into FavoriteImage(ImageId, ImageCode, lt) select x, printf('%0200d', x), x from n;"
            "with recursive n(x) as (select 1 union all select x + 1 from n where x < %1) "
            "insert into History(bn, n, no, t, ts) select '赞美诗', printf('%0200d', x), x, 'x', x from n;"
            "insert into Book(BookId, IsFavorite) values(7, 1);")
            .arg(kRows);
    QVERIFY(LibraryTest::makePersonal(rows));
    const qint64 pages = pageCount(personalPath());
    QVERIFY2(pages > 100, qPrintable(QString::number(pages)));
    if (damage == QLatin1String("half")) {
        QFile file(personalPath());
        QVERIFY(file.resize(QFileInfo(personalPath()).size() / 2));
    } else {
        // With 150 pages these are 50 and 100: the first lies among the favourites, which were
        // written first, the second among the history.
        QVERIFY(damagePages(personalPath(), {pages / 3, 2 * pages / 3}));
    }

    QCoro::waitFor(prepareDatabases());
    // A fresh, sound file holds every row that could be read.
    QVERIFY(DatabaseRecovery::passesQuickCheck(personalPath()));
    const qint64 favorites = rowCount(personalPath(), QStringLiteral("FavoriteImage"));
    const qint64 history = rowCount(personalPath(), QStringLiteral("History"));
    // The only row fits on the table's root page, which was allocated with the schema ahead of the
    // many rows, so it survives either kind of damage.
    QCOMPARE(rowCount(personalPath(), QStringLiteral("Book")), 1);
    if (damage == QLatin1String("half")) {
        // The favourites lay in the first half; the history mostly in the lost one.
        QVERIFY2(favorites > kRows * 9 / 10 && history < kRows / 2,
                 qPrintable(QStringLiteral("%1 %2").arg(favorites).arg(history)));
    } else {
        // More than 1200 of the 1500 rows are required in each table. A page holds about 19 rows
        // of this length, so a lost page costs few of them if reading goes on behind it.
        QVERIFY2(favorites > kRows * 8 / 10 && history > kRows * 8 / 10,
                 qPrintable(QStringLiteral("%1 %2").arg(favorites).arg(history)));
        // Fewer than 3000 rows shows that the noise really destroyed some; with all of them
        // present the test would not have covered a rescue.
        QVERIFY(favorites + history < 2 * kRows);
        // Rows after each damaged page are kept: the last of both tables is there.
        QVERIFY(!LibraryTest::query(personalPath(),
                                    QStringLiteral("select * from History where no=%1").arg(kRows))
                     .isEmpty());
    }
    const QStringList aside = QDir(databaseFolderPath()).entryList({QStringLiteral("personal.db.*.bad")});
    QCOMPARE(aside.size(), 1);
    // The user is told once, with the numbers.
    QCOMPARE(sheets.sheets.size(), 1);
    const QString text = sheets.sheets.first().text;
    // The 1 is the row in Book. With 1480 favourites and 1485 history rows the message has to say
    // 2966.
    QVERIFY2(text.contains(QStringLiteral("已恢复 %1 条记录").arg(favorites + history + 1)),
             qPrintable(text + QStringLiteral(" %1 %2").arg(favorites).arg(history)));
    // The message also names the damaged file that was set aside, so the user can find it.
    QVERIFY2(text.contains(aside.first()), qPrintable(text));
    // A second start finds a sound file and says nothing.
    QCoro::waitFor(prepareDatabases());
    QCOMPARE(sheets.sheets.size(), 1);
}

void DatabaseSetupTest::offlineFileGetsTheShortWordsIndex_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("a file of an earlier version keeps its words") << true;
    QTest::newRow("the shipped file") << false;
}

void DatabaseSetupTest::offlineFileGetsTheShortWordsIndex()
{
    QFETCH(bool, existing);
    TestEnvironment env;
    env.loadPrefs();
    // More rows than one batch of the build, so the build goes on after the event loop ran.
    QString words = QStringLiteral("insert into words values(1, 'mine 主恩');");
    // arg replaces both %1 at once, so id 49 gets the text '第49行'. Together with row 1 this makes
    // 2500 rows.
    for (int id = 2; id <= 2500; ++id)
        words += QStringLiteral("insert into words values(%1, '第%1行');").arg(id);
    if (existing)
        QVERIFY(LibraryTest::makeOffline(words));
    QCoro::waitFor(prepareDatabases());
    // Asks the schema for the table, which shows that the index was created but not yet that it is
    // filled.
    QVERIFY(!LibraryTest::query(offlineDatabasePath(),
                                QStringLiteral("select 1 from sqlite_master where name=?"),
                                {QString::fromLatin1(kShortWordsIndexTable)})
                 .isEmpty());
    auto db = Database::open(offlineDatabasePath());
    QVERIFY(db);
    // A command to the full-text module in the form of an insert: it adds no row, and the
    // statement fails if the index is not consistent.
    QVERIFY(db->execute(
        QStringLiteral("insert into words_short_index(words_short_index) values('integrity-check')")));
    if (existing) {
        QCOMPARE(rowCount(offlineDatabasePath(), QStringLiteral("words")), qint64(2500));
        // The inner double quotes make the two characters one phrase; only row 1 contains it.
        const auto found = db->rawQuery(
            QStringLiteral(
                "select rowid from words_short_index where words_short_index match ? order by rowid"),
            {QStringLiteral("\"主恩\"")});
        QCOMPARE(found.rows.size(), 1);
        QCOMPARE(found.firstRow().value("rowid").toLongLong(), qint64(1));
        // Rows of the later batches are in the index too.
        const auto indexed = db->rawQuery(
            QStringLiteral("select rowid from words_short_index where words_short_index match ?"),
            {QStringLiteral("\"49\"")});
        // The plain scan is the yardstick for the index. 55 ids up to 2500 contain 49, among them
        // 49, 1490 and 2449, so the index must also find it inside longer numbers and in late
        // rows.
        const auto scanned = db->rawQuery(QStringLiteral("select id from words where content like '%49%'"));
        QVERIFY(scanned.rows.size() > 20);
        QCOMPARE(indexed.rows.size(), scanned.rows.size());
    }
    // Closes this connection first, so the next start does not meet a file that the test still
    // holds open.
    db.reset();
    // A later start finds the index and leaves it as it is.
    env.logLines.clear();
    QCoro::waitFor(prepareDatabases());
    // An empty log stands for a start that found nothing to build or repair; the lines of the
    // first start were cleared above.
    QVERIFY2(env.logLines.isEmpty(), qPrintable(env.logLines.join('\n')));
}

QTEST_GUILESS_MAIN(DatabaseSetupTest)
#include "tst_database_setup.moc"
