/*
 * Checks how favourites are keyed, stored, merged, listed and synchronised, by driving
 * FavoriteStore against a real database file and a locally launched service. Table contents travel
 * as compact text: rowsFrom and insertRows turn it into rows, and storedRows turns the table back
 * into the same form for comparison. Tests that touch storage build their own TestEnvironment or
 * AccountTestRig, while the one service process keeps its state and request counts from test to
 * test. Clock, connectivity and service faults are shared settings, so cleanup puts them back
 * after each run.
 */
#include "app/core/app_environment.h"
#include "app/core/event_bus.h"
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/core/time_utils.h"
#include "app/library/favorite_store.h"
#include "app/library/model/favorite_event.h"
#include "app/service/after_login_sync.h"
#include "app/service/favorite_api.h"
#include "app/shell/start_sequence.h"
#include "tests/library/favorites_test_support.h"
#include "tests/support/account_test_rig.h"
#include "tests/support/local_service_launcher.h"

#include <QTest>

using namespace FavoritesTest;

namespace {
QString personalPath()
{
    return databaseFilePath(QLatin1String(kPersonalDatabase));
}

// "imageId,code,collection,deleted,lt,ut" separated by ";"; a code of "-" is NULL.
QList<FavoriteImage> rowsFrom(const QString& text)
{
    // Empty text gives an empty list, which is how the merge cases express an empty table or an
    // empty answer from the service.
    QList<FavoriteImage> rows;
    for (const QString& item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Empty fields are kept here, so positions stay fixed. Each item needs all six fields,
        // because they are read by index without a length check.
        const QStringList f = item.split(QLatin1Char(','));
        FavoriteImage row;
        row.imageId = f.at(0).toLongLong();
        if (f.at(1) != QLatin1String("-"))
            row.imageCode = f.at(1);
        row.collectionId = f.at(2).toLongLong();
        row.isDeleted = f.at(3) == QLatin1String("1");
        row.localTimestamp = f.at(4).toLongLong();
        row.uploadTimestamp = f.at(5).toLongLong();
        rows << row;
    }
    return rows;
}

// Writes the table in the form rowsFrom reads, with NULL as "-", so an empty string in a column
// would show up as a different result. Ordering by id makes the text depend on the order in which
// rows were created, not on their values.
QString storedRows()
{
    QStringList rows;
    const auto result = LibraryTest::query(
        personalPath(),
        QStringLiteral(
            "select ImageId,ImageCode,CollectionId,IsDeleted,lt,ut from FavoriteImage order by id"));
    for (const ResultRow& row : result.rows) {
        QStringList f;
        for (const QString& c : row.columns()) {
            const QVariant v = row.value(c);
            f << (v.isNull() ? QStringLiteral("-") : v.toString());
        }
        rows << f.join(QLatin1Char(','));
    }
    return rows.join(QLatin1Char(';'));
}

// Stores the described rows directly, without going through FavoriteStore, so a test can set up
// states such as a deleted row with a chosen stamp. It stops at the first insert that fails and
// returns false; empty text inserts nothing and returns true.
bool insertRows(const QString& text)
{
    auto db = Database::open(personalPath());
    for (const FavoriteImage& row : rowsFrom(text)) {
        // The id column is not named, so the database assigns it; storedRows then lists the rows
        // by that id.
        if (!db->execute(
                QStringLiteral("insert into FavoriteImage(ImageId,ImageCode,CollectionId,IsDeleted,lt,ut) "
                               "values(?,?,?,?,?,?)"),
                {row.imageId, databaseText(row.imageCode), row.collectionId, row.isDeleted ? 1 : 0,
                 row.localTimestamp, row.uploadTimestamp}))
            return false;
    }
    return true;
}

// Returns a pointer into the caller's list, or null when no entry has the code. The list must
// outlive the pointer and stay unmodified while it is used.
const FavoriteImage* byCode(const QList<FavoriteImage>& list, const QString& code)
{
    for (const FavoriteImage& f : list) {
        if (f.imageCode == code)
            return &f;
    }
    return nullptr;
}
} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. Because the service outlives the single tests, those that synchronise use
// different account names, and request counts are compared with a value taken beforehand.
class FavoriteStoreTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void customScoreKey_data();
    void customScoreKey();
    void addRemoveAndRevive();
    void merge_data();
    void merge();
    void onlyDeletedRowsKeepTheStampAtZero();
    void joinedListingShowsOneEntryPerImageOfListedBooks();
    void selfAddedListing_data();
    void selfAddedListing();
    void changesTravelOnlyWhenOnlineAndLoggedIn();
    void localChangeDuringASlowFetchIsKept();
    void failedFetchToastsAndStillUploads();
    void twoClientsShareOneAccount();

private:
    LocalServiceLauncher m_service;
};

// Starts the service once for the whole run. A failure here makes Qt Test skip the test functions,
// with the launcher's message as the reason.
void FavoriteStoreTest::initTestCase()
{
    QString error;
    QVERIFY2(m_service.start(&error), qPrintable(error));
}

// Qt Test calls this after each test function and each data row, also after a failed check.
// Without it a fixed clock, an online state or a pending fault would leak into the next test.
void FavoriteStoreTest::cleanup()
{
    Clock::setNowOverride({});
    AppEnvironment::currentConnectivity = {ConnectivityKind::none};
    m_service.clearFaults();
}

// A key is the book name, a bar, "f" for an appendix score, then number, variant letters and
// title: book B, number 12, letter a and title T give "B|12aT", or "B|f12aT" in the appendix. Ids
// of zero and below get a key; the positive id 7 gives an empty one.
void FavoriteStoreTest::customScoreKey_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("addendum");
    QTest::addColumn<QString>("expected");
    QTest::newRow("catalogue score has no key") << qint64(7) << true << QString();
    QTest::newRow("appendix self-added score") << qint64(0) << true << QStringLiteral("B|f12aT");
    QTest::newRow("main self-added score") << qint64(-3) << false << QStringLiteral("B|12aT");
}

void FavoriteStoreTest::customScoreKey()
{
    QFETCH(qint64, id);
    QFETCH(bool, addendum);
    QFETCH(QString, expected);
    Song song;
    song.id = id;
    song.bookName = QStringLiteral("B");
    song.no = 12;
    song.multiTag = QStringLiteral("a");
    song.isAddendum = addendum;
    song.name = QStringLiteral("T");
    QCOMPARE(FavoriteStore::customScoreKey(song), expected);
}

// Follows one image through adding, removing and adding again, and shows that a single row is
// reused throughout.
void FavoriteStoreTest::addRemoveAndRevive()
{
    TestEnvironment env;
    TestBookStore bookStore;
    QVERIFY(makeBooks(bookStore));
    // A fixed clock makes the local stamp in the lt column predictable.
    Clock::setNowOverride([]() { return QDateTime::fromSecsSinceEpoch(1000); });
    const SongPtr song = score(101, 1, QStringLiteral("奇异恩典"));
    QVERIFY(QCoro::waitFor(FavoriteStore::addFavorite(3, *song)));
    QVERIFY(QCoro::waitFor(FavoriteStore::isFavoriteImage(*song)));
    QVERIFY(QCoro::waitFor(FavoriteStore::removeFavorite(*song)));
    QVERIFY(!QCoro::waitFor(FavoriteStore::isFavoriteImage(*song)));
    // Removal keeps the row and only marks it: image 101, no code, collection 3, deleted, lt 1000,
    // ut 0. The remaining row is what lets the removal be sent to the service later.
    QCOMPARE(storedRows(), QStringLiteral("101,-,3,1,1000,0"));
    Clock::setNowOverride([]() { return QDateTime::fromSecsSinceEpoch(2000); });
    QVERIFY(QCoro::waitFor(FavoriteStore::addFavorite(0, *song)));
    // Adding again clears the mark on the same row, moves it from collection 3 to 0 and renews lt
    // to 2000. A second row would appear here after a semicolon.
    QCOMPARE(storedRows(), QStringLiteral("101,-,0,0,2000,0"));
}

// Each case gives the table before the merge, the service's rows and the table afterwards. The
// fifth field, lt, decides which side wins, and the sixth, ut, shows whether the service's version
// was taken.
void FavoriteStoreTest::merge_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("expected");
    QTest::newRow("new service row is inserted") << ""
                                                 << "5,-,2,0,10,7"
                                                 << "5,-,2,0,10,7";
    QTest::newRow("new deleted service row is not stored") << ""
                                                           << "5,-,2,1,10,7"
                                                           << "";
    // The local lt of 20 beats the service's 10, so the deletion is ignored and ut stays 0.
    QTest::newRow("older service row loses") << "5,-,2,0,20,0"
                                             << "5,-,2,1,10,7"
                                             << "5,-,2,0,20,0";
    // Both stamps are 20, and the service's version replaces the local one: the deleted mark goes
    // from 1 to 0 and ut becomes 7. Local changes therefore need a strictly newer stamp to survive
    // a merge.
    QTest::newRow("equal stamp goes to the service") << "5,-,2,1,20,0"
                                                     << "5,-,2,0,20,7"
                                                     << "5,-,2,0,20,7";
    // A deletion that wins (30 against 20) takes the row out of the table, unlike a local removal,
    // which leaves a marked row.
    QTest::newRow("newer service deletion removes the row") << "5,-,2,0,20,3"
                                                            << "5,-,2,1,30,7"
                                                            << "";
    // Image and collection together identify a row, so image 5 in collection 4 does not touch
    // image 5 in collection 2.
    QTest::newRow("same image in another collection is a second row") << "5,-,2,0,20,3"
                                                                      << "5,-,4,0,30,7"
                                                                      << "5,-,2,0,20,3;5,-,4,0,30,7";
    QTest::newRow("deletion in A leaves the live row in B") << "5,-,2,0,20,3;5,-,4,0,20,4"
                                                            << "5,-,2,1,30,7"
                                                            << "5,-,4,0,20,4";
    // The changed row still comes first in id order, so it is updated in place and not deleted and
    // inserted again.
    QTest::newRow("update in A leaves B alone") << "5,-,2,1,20,0;5,-,4,0,20,4"
                                                << "5,-,2,0,30,7"
                                                << "5,-,2,0,30,7;5,-,4,0,20,4";
    // Both local rows have image id 0 and collection 0, so only the code can tell them apart;
    // matching by id alone could remove the wrong score.
    QTest::newRow("self-added score matches by its key") << "0,B|3T,0,0,20,0;0,B|4T,0,0,20,0"
                                                         << "0,B|4T,0,1,30,7"
                                                         << "0,B|3T,0,0,20,0";
}

// Runs the merge without any network: the service's rows come from the text and the local rows are
// read from the table first.
void FavoriteStoreTest::merge()
{
    QFETCH(QString, local);
    QFETCH(QString, server);
    QFETCH(QString, expected);
    TestEnvironment env;
    QVERIFY(LibraryTest::makePersonal());
    QVERIFY(insertRows(local));
    auto db = Database::open(personalPath());
    QList<FavoriteImage> rows;
    // The id column is read along with the rest, so the merge has the identity of the stored rows
    // it may change or delete.
    for (const ResultRow& row :
         db->rawQuery(
               QStringLiteral("select id,ImageId,ImageCode,CollectionId,IsDeleted,lt,ut from FavoriteImage"))
             .rows)
        rows << *FavoriteImage::fromRow(row, nullptr);
    FavoriteStore::mergeServerFavorites(*db, rowsFrom(server), rows);
    // Releases this handle before storedRows reads the file through its own query.
    db.reset();
    QCOMPARE(storedRows(), expected);
}

// Deleted rows from the service that have no local counterpart are not stored, so their stamps 7
// and 9 leave no trace and the latest upload time stays 0. Once live rows with the same stamps
// exist, the larger one, 9, is reported.
void FavoriteStoreTest::onlyDeletedRowsKeepTheStampAtZero()
{
    TestEnvironment env;
    QVERIFY(LibraryTest::makePersonal());
    {
        auto db = Database::open(personalPath());
        QList<FavoriteImage> none;
        FavoriteStore::mergeServerFavorites(*db, rowsFrom(QStringLiteral("5,-,2,1,10,7;6,-,0,1,11,9")), none);
    }
    QCOMPARE(QCoro::waitFor(FavoriteStore::latestFavoriteUploadTime()), qint64(0));
    QVERIFY(insertRows(QStringLiteral("5,-,2,0,10,7;6,-,0,0,11,9")));
    QCOMPARE(QCoro::waitFor(FavoriteStore::latestFavoriteUploadTime()), qint64(9));
}

void FavoriteStoreTest::joinedListingShowsOneEntryPerImageOfListedBooks()
{
    TestEnvironment env;
    TestBookStore bookStore;
    QVERIFY(makeBooks(bookStore));
    // 101 in two collections, 104 an appendix score, 301 of a book missing from the list, 102 removed.
    QVERIFY(
        insertRows(QStringLiteral("101,-,0,0,1,0;101,-,4,0,2,0;104,-,0,0,3,0;301,-,0,0,4,0;102,-,0,1,5,0")));
    // Five stored rows shrink to two entries: the two rows of 101 become one, 104 stays, and 301
    // and 102 drop out.
    const QList<FavoriteImage> list = QCoro::waitFor(FavoriteStore::loadFavoriteImages());
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0).imageId, qint64(101));
    // The inserted rows hold no title, book name or gId, so these values can only come from
    // joining with the book data.
    QCOMPARE(list.at(0).name, QStringLiteral("奇异恩典"));
    QCOMPARE(list.at(0).bookName, QStringLiteral("赞美诗"));
    QCOMPARE(list.at(0).gId, qint64(11));
    QVERIFY(list.at(0).book);
    QCOMPARE(list.at(1).imageId, qint64(104));
    QVERIFY(list.at(1).isAddendum);
    QCOMPARE(list.at(1).no, qint64(4));
}

// The code is all that is stored for a self-added score, so number, letters and title must be
// recovered from it. For cases that are not listed, the columns after "listed" are fillers that
// are not compared.
void FavoriteStoreTest::selfAddedListing_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("addendum");
    QTest::addColumn<qint64>("no");
    QTest::addColumn<QString>("multiTag");
    QTest::addColumn<QString>("name");
    QTest::newRow("the book's own entry wins over the pattern")
        << QStringLiteral("新歌|12amazing") << true << false << qint64(12) << QString()
        << QStringLiteral("amazing");
    // "3bead" splits into number 3, letters "bea" and title "d": the last letter is left to the
    // title although it also lies within a-f.
    QTest::newRow("letters a-f without an entry go to the variant letters")
        << QStringLiteral("新歌|3bead") << true << false << qint64(3) << QStringLiteral("bea")
        << QStringLiteral("d");
    // A score with number 3 and title "12首歌" would produce the same key, so the split cannot be
    // undone with certainty; the digits go to the number.
    QTest::newRow("a leading digit joins the number") << QStringLiteral("新歌|312首歌") << true << false
                                                      << qint64(312) << QString() << QStringLiteral("首歌");
    QTest::newRow("appendix") << QStringLiteral("新歌|f7x") << true << true << qint64(7) << QString()
                              << QStringLiteral("x");
    // The title stops before "@", yet the entry is still found by its full code, so the stored key
    // itself is not shortened.
    QTest::newRow("a character outside the pattern ends the title")
        << QStringLiteral("新歌|5好@人") << true << false << qint64(5) << QString() << QStringLiteral("好");
    QTest::newRow("a bar in the book name is never listed")
        << QStringLiteral("新|歌|5好") << false << false << qint64(0) << QString() << QString();
    QTest::newRow("a book missing from the list")
        << QStringLiteral("旧歌|5好") << false << false << qint64(0) << QString() << QString();
}

void FavoriteStoreTest::selfAddedListing()
{
    QFETCH(QString, code);
    QFETCH(bool, listed);
    QFETCH(bool, addendum);
    QFETCH(qint64, no);
    QFETCH(QString, multiTag);
    QFETCH(QString, name);
    TestEnvironment env;
    TestBookStore bookStore;
    QVERIFY(makeBooks(bookStore));
    // The key "12amazing" would parse as number 12, letters "a" and title "mazing".
    const SongBookPtr book = bookStore->bookByName(QStringLiteral("新歌"));
    // Only the code "新歌|12amazing" has a matching entry in this list; the other codes have to be
    // taken apart by the pattern.
    book->songs = {score(0, 2, QStringLiteral("amazing"), 12)};
    book->songsLoadedAt = 1;
    // The code passes through rowsFrom, so it must not contain a comma or a semicolon.
    QVERIFY(insertRows(QStringLiteral("0,%1,0,0,1,0").arg(code)));
    const QList<FavoriteImage> list = QCoro::waitFor(FavoriteStore::loadFavoriteImages());
    const FavoriteImage* entry = byCode(list, code);
    QCOMPARE(entry != nullptr, listed);
    if (!entry)
        return;
    QCOMPARE(entry->isAddendum, addendum);
    QCOMPARE(entry->no, no);
    QCOMPARE(entry->multiTag, multiTag);
    QCOMPARE(entry->name, name);
    QCOMPARE(entry->bookName, QStringLiteral("新歌"));
}

// Adds the same score three times: offline with a log-in name, online without one, and online with
// one. Only the third may reach the service.
void FavoriteStoreTest::changesTravelOnlyWhenOnlineAndLoggedIn()
{
    AccountTestRig rig(m_service.apiUrl());
    TestBookStore bookStore;
    QVERIFY(makeBooks(bookStore));
    AppEnvironment::currentConnectivity = {ConnectivityKind::none};
    const int before = m_service.requestCount(QStringLiteral("/favorite/image"));
    const SongPtr song = score(101, 1, QStringLiteral("奇异恩典"));
    PrefKeys::LoginName.set(QStringLiteral("nobody-online"));
    QCoro::waitFor(FavoriteStore::addFavorite(0, *song));
    AppEnvironment::currentConnectivity = {ConnectivityKind::wifi};
    PrefKeys::LoginName.set(QString());
    QCoro::waitFor(FavoriteStore::addFavorite(0, *song));
    // A send runs apart from the awaited call, so a short wait gives an unwanted request time to
    // be counted before the comparison.
    QTest::qWait(50);
    QCOMPARE(m_service.requestCount(QStringLiteral("/favorite/image")), before);
    PrefKeys::LoginName.set(QStringLiteral("sender"));
    QCoro::waitFor(FavoriteStore::addFavorite(0, *song));
    QVERIFY(
        waitUntil([&]() { return m_service.requestCount(QStringLiteral("/favorite/image")) == before + 1; }));
    // The row stays unconfirmed until a synchronisation brings the service's stamp.
    QCOMPARE(storedRows().section(QLatin1Char(','), 5), QStringLiteral("0"));
}

// Sets up a race: a removal is made while a synchronisation is waiting for the service's older
// view of the same row.
void FavoriteStoreTest::localChangeDuringASlowFetchIsKept()
{
    AccountTestRig rig(m_service.apiUrl());
    TestBookStore bookStore;
    QVERIFY(makeBooks(bookStore));
    AppEnvironment::currentConnectivity = {ConnectivityKind::wifi};
    const QString name = QStringLiteral("slowfetch");
    PrefKeys::LoginName.set(name);
    Clock::setNowOverride([]() { return QDateTime::fromSecsSinceEpoch(1000); });
    const SongPtr song = score(101, 1, QStringLiteral("奇异恩典"));
    QCoro::waitFor(FavoriteStore::addFavorite(0, *song));
    // The first run may overtake the send made at once; the second one brings the stamp.
    QCoro::waitFor(FavoriteStore::syncFavorites(name, 0));
    QCoro::waitFor(FavoriteStore::syncFavorites(name, 0));
    // The race only means something if the row is already confirmed, so a stamp from the service
    // is required first.
    QVERIFY(QCoro::waitFor(FavoriteStore::latestFavoriteUploadTime()) > 0);

    // The fetch brings the confirmed row with the same stamp; the removal made meanwhile is newer.
    QVERIFY(m_service.setFault(QStringLiteral("/favorite/images"), QStringLiteral("slow:300@1")));
    // The task is kept but not awaited, so the removal below happens while the fetch is still
    // under way.
    auto sync = FavoriteStore::syncFavorites(name, 0);
    // The clock has to move on before the removal. With lt still at 1000 the stamps would be
    // equal, and on a tie the service's live row would win and undo the removal.
    Clock::setNowOverride([]() { return QDateTime::fromSecsSinceEpoch(2000); });
    QCoro::waitFor(FavoriteStore::removeFavorite(*song));
    QVERIFY(LibraryTest::finishes(sync));
    QVERIFY(!QCoro::waitFor(FavoriteStore::isFavoriteImage(*song)));
    // Asking the service directly shows that the removal was also uploaded: it still returns the
    // row, now marked as deleted.
    const auto remote = QCoro::waitFor(fetchFavoriteImages(name, 0));
    QVERIFY(remote.success());
    QCOMPARE(remote.data().size(), 1);
    QVERIFY(remote.data().constFirst().isDeleted);
}

// A failed fetch must be reported by the return value and a toast, yet must not keep local rows
// from being uploaded.
void FavoriteStoreTest::failedFetchToastsAndStillUploads()
{
    AccountTestRig rig(m_service.apiUrl());
    TestBookStore bookStore;
    QVERIFY(makeBooks(bookStore));
    AppEnvironment::currentConnectivity = {ConnectivityKind::wifi};
    const QString name = QStringLiteral("failfetch");
    QCoro::waitFor(FavoriteStore::addFavorite(0, *score(102, 1, QStringLiteral("平安夜"))));
    int refreshes = 0;
    QObject context;
    // Subscribed after the addition, so the count covers only the two synchronisations below.
    eventsOfType<FavoriteEvent>().subscribe(
        &context, [&refreshes](const FavoriteEvent& e) { refreshes += e.type == FavoriteChange::refresh; });
    QVERIFY(m_service.setFault(QStringLiteral("/favorite/images"), QStringLiteral("status:500@1")));
    QVERIFY(!QCoro::waitFor(FavoriteStore::syncFavorites(name, 0)));
    QCOMPARE(rig.toasts.last(), QStringLiteral("同步失败"));
    QCoro::waitFor(FavoriteStore::syncFavorites(name, 0));
    // The count spans both runs, so the wait succeeds when they have produced one refresh event
    // together.
    QVERIFY(waitUntil([&]() { return refreshes == 1; }));
    // The first run sent the row; the second one stamped it from the service.
    QVERIFY(QCoro::waitFor(FavoriteStore::latestFavoriteUploadTime()) > 0);
}

// Plays two devices one after the other, each block with its own rig and the same account. The
// service's state links the blocks, and clientA carries the first device's database over to the
// last one.
void FavoriteStoreTest::twoClientsShareOneAccount()
{
    const QString name = QStringLiteral("shared");
    const QString password = QStringLiteral("pw123456");
    QVERIFY(m_service.createAccount(name, password));
    QByteArray clientA;
    {
        // A works offline: nothing reaches the service until its next log-in.
        AccountTestRig rig(m_service.apiUrl());
        // Registers the step that follows a log-in for the length of this block, so logging in
        // starts a synchronisation. The last block does without it because it calls syncFavorites
        // itself.
        Registry::Serving<AfterLoginSync> afterLogin(StartSequence::afterLoginSync());
        TestBookStore bookStore;
        QVERIFY(makeBooks(bookStore));
        AppEnvironment::currentConnectivity = {ConnectivityKind::none};
        Clock::setNowOverride([]() { return QDateTime::fromSecsSinceEpoch(1000); });
        const int before = m_service.requestCount(QStringLiteral("/favorite/image"));
        for (qint64 id : {101, 102, 103})
            QCoro::waitFor(FavoriteStore::addFavorite(0, *score(id, 1, QString())));
        QCoro::waitFor(FavoriteStore::removeFavorite(*score(102, 1, QString())));
        QCOMPARE(m_service.requestCount(QStringLiteral("/favorite/image")), before);
        AppEnvironment::currentConnectivity = {ConnectivityKind::wifi};
        QCoro::waitFor(rig.controller()->login(name, password));
        // The uploads may still be running when the log-in returns, so the counts are polled: one
        // deletion for 102 and two additions for 101 and 103.
        QVERIFY(waitUntil([&]() {
            return m_service.requestCount(QStringLiteral("/favorite/image/delete")) >= 1 &&
                   m_service.requestCount(QStringLiteral("/favorite/image")) >= before + 2;
        }));
        clientA = LibraryTest::readFile(personalPath());
        AppEnvironment::currentConnectivity = {ConnectivityKind::none};
    }
    {
        // B's log-in brings A's two; B removes one and adds another while online.
        AccountTestRig rig(m_service.apiUrl());
        Registry::Serving<AfterLoginSync> afterLogin(StartSequence::afterLoginSync());
        TestBookStore bookStore;
        QVERIFY(makeBooks(bookStore));
        AppEnvironment::currentConnectivity = {ConnectivityKind::wifi};
        QCoro::waitFor(rig.controller()->login(name, password));
        QVERIFY(waitUntil([]() { return liveRows(personalPath()).size() == 2; }));
        // B's clock is later than A's 1000, so B's removal of 101 is newer than A's addition and
        // wins the merge.
        Clock::setNowOverride([]() { return QDateTime::fromSecsSinceEpoch(2000); });
        QCOMPARE(liveRows(personalPath()), QStringList({QStringLiteral("101:0"), QStringLiteral("103:0")}));
        QCoro::waitFor(FavoriteStore::removeFavorite(*score(101, 1, QString())));
        QCoro::waitFor(FavoriteStore::addFavorite(0, *score(201, 2, QString())));
        QCoro::waitFor(FavoriteStore::syncFavorites(name, 0));
        QCOMPARE(liveRows(personalPath()), QStringList({QStringLiteral("103:0"), QStringLiteral("201:0")}));
        AppEnvironment::currentConnectivity = {ConnectivityKind::none};
    }
    {
        // A again, with its own file: its next synchronisation takes B's removal and addition.
        AccountTestRig rig(m_service.apiUrl());
        TestBookStore bookStore;
        QVERIFY(makeBooks(bookStore));
        // Replaces the database at this path with A's saved one, which still has 101 as live and
        // knows nothing of 201. It must be in place before the synchronisation reads it.
        QVERIFY(LibraryTest::writeFile(personalPath(), clientA));
        AppEnvironment::currentConnectivity = {ConnectivityKind::wifi};
        QVERIFY(QCoro::waitFor(FavoriteStore::syncFavorites(name, 0)));
        QCOMPARE(liveRows(personalPath()), QStringList({QStringLiteral("103:0"), QStringLiteral("201:0")}));
        const auto remote = QCoro::waitFor(fetchFavoriteImages(name, 0));
        QStringList live;
        // The service also returns deleted rows, such as 101, so they are filtered out before the
        // comparison with the local live rows.
        for (const FavoriteImage& f : remote.data()) {
            if (!f.isDeleted)
                live << QString::number(f.imageId) + QStringLiteral(":") + QString::number(f.collectionId);
        }
        // Sorted as text so that the order in which the service returns rows does not matter.
        live.sort();
        QCOMPARE(live, liveRows(personalPath()));
    }
}

// Provides a main function with an event loop but no GUI, which the awaited coroutines and network
// replies need. The moc file is included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(FavoriteStoreTest)
#include "tst_favorite_store.moc"
