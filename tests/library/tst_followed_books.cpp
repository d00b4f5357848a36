/*
 * Checks how marks on followed books travel between the personal database, the books in memory and
 * the service. A local change is stored with time 0, which means not yet confirmed; a sync sends
 * such rows and takes in records from the service, whose time then replaces the 0. Each test gets
 * its own rig, service and databases from init(), so no rows carry over from one test to the next.
 */
#include "app/core/app_environment.h"
#include "app/core/preference_keys.h"
#include "app/library/followed_books.h"
#include "app/library/song_book_store.h"
#include "app/service/catalogue_api.h"
#include "tests/library/library_test_support.h"
#include "tests/support/server_test_rig.h"
#include "tests/support/test_book_store.h"
#include "tests/support/test_environment.h"

#include <QTest>
#include <memory>
#include <optional>

namespace {
const QString kLogin = QStringLiteral("amy");

QString personalPath()
{
    return databaseFilePath(QLatin1String(kPersonalDatabase));
}

// IsFavorite, OrderIndex and ts of the book's row; empty when it has none.
QList<qint64> rowOf(qint64 bookId)
{
    const auto result = LibraryTest::query(personalPath(),
                                           QStringLiteral("select IsFavorite,OrderIndex,ts from Book "
                                                          "where BookId=?"),
                                           {bookId});
    QList<qint64> values;
    // A missing row gives an empty list, so comparing with three expected values fails cleanly
    // where reading the first row would not.
    if (!result.isEmpty()) {
        for (const QVariant& value : result.firstRow().values())
            values.append(value.toLongLong());
    }
    return values;
}

// Puts a record on the service as if another device had sent it, without touching the local
// database.
void serviceHolds(qint64 bookId, bool marked, qint64 order)
{
    FollowedBook record;
    record.bookId = bookId;
    record.isMarked = marked;
    record.customOrder = order;
    record.loginName = kLogin;
    QVERIFY(QCoro::waitFor(uploadBookOrder(record)).success());
}

QList<FollowedBook> serviceRecords()
{
    return QCoro::waitFor(fetchFollowedBooks(kLogin, 0)).data();
}
} // namespace

class FollowedBooksTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void followOfflineThenLogIn();
    void serviceRecordsAreTakenIn();
    void unsentLocalChangeWins();
    void latestTimeOfAnEmptyTable();

private:
    // Held as optionals so that init() can build them afresh for each test and cleanup() can fix
    // the order in which they go.
    std::optional<ServerTestRig> m_rig;
    std::optional<TestBookStore> m_bookStore;
    SongBookStore* bookStore() const { return m_bookStore->get(); }
};

void FollowedBooksTest::init()
{
    m_rig.emplace();
    m_rig->env.loadPrefs();
    QString error;
    QVERIFY2(m_rig->startService(&error), qPrintable(error));
    m_bookStore.emplace();
    // The database files must exist before reload() below reads the books from them.
    QVERIFY(
        LibraryTest::makeDatabase(databaseFilePath(QLatin1String(kBooksDatabase)),
                                  {QStringLiteral("books_schema.sql"), QStringLiteral("books_data.sql")}));
    QVERIFY(LibraryTest::makePersonal());
    QCoro::waitFor(bookStore()->reload());
}

void FollowedBooksTest::cleanup()
{
    // Torn down in reverse order of creation, so the store goes while the rig it was made under
    // still exists.
    m_bookStore.reset();
    m_rig.reset();
}

// A change made offline takes two syncs to settle: the first sends it and leaves the time at 0,
// the second gets the record back and stores its time.
void FollowedBooksTest::followOfflineThenLogIn()
{
    AppEnvironment::currentConnectivity = {ConnectivityKind::none};
    PrefKeys::LoginName.set(kLogin);
    const SongBookPtr book = bookStore()->bookById(2);
    book->isFollowed = true;
    book->customOrder = 3;
    QCoro::waitFor(setFavorite(book));
    QCOMPARE(rowOf(2), (QList<qint64>{1, 3, 0}));
    AppEnvironment::currentConnectivity = {ConnectivityKind::wifi};
    QVERIFY(serviceRecords().isEmpty()); // nothing was sent offline

    QCoro::waitFor(syncFollowedBooksAfterLogin(kLogin));
    const auto sent = serviceRecords();
    QCOMPARE(sent.size(), 1);
    QVERIFY(sent.first().isMarked);
    QCOMPARE(sent.first().customOrder, 3);
    QCOMPARE(rowOf(2).at(2), qint64(0)); // stamped only when it comes back

    QCoro::waitFor(syncFollowedBooksAfterLogin(kLogin));
    const QList<qint64> settled = rowOf(2);
    QCOMPARE(settled.at(0), qint64(1));
    QCOMPARE(settled.at(2), sent.first().timestamp);
    QVERIFY(book->isFollowed);
    QCOMPARE(QCoro::waitFor(latestFollowedBookTime()), sent.first().timestamp);
}

void FollowedBooksTest::serviceRecordsAreTakenIn()
{
    QVERIFY(LibraryTest::makePersonal(
        QStringLiteral("insert into Book(BookId,IsFavorite,OrderIndex,ts) values(1,1,1,5);")));
    QCoro::waitFor(bookStore()->applyFollowedBooks());
    QVERIFY(bookStore()->bookById(1)->isFollowed);
    // Book 1 is followed locally with time 5, so it counts as confirmed, and the newer record from
    // the service may overrule it.
    serviceHolds(1, false, 1);
    serviceHolds(4242, true, 2);
    QCoro::waitFor(syncFollowedBooks(kLogin, 5));
    QVERIFY(!bookStore()->bookById(1)->isFollowed); // turned off at once
    QCOMPARE(rowOf(1).at(0), qint64(0));
    QCOMPARE(rowOf(4242).at(0), qint64(1)); // stored, though no book has the id
    QVERIFY(!bookStore()->bookById(4242));
}

// Both sides hold a record for book 3. The local row has time 0 and is therefore unsent, so its
// mark and order 4 replace the unmarked record with order 99 on the service.
void FollowedBooksTest::unsentLocalChangeWins()
{
    serviceHolds(3, false, 99);
    QVERIFY(LibraryTest::makePersonal(
        QStringLiteral("insert into Book(BookId,IsFavorite,OrderIndex,ts) values(3,1,4,0);")));
    QCoro::waitFor(bookStore()->applyFollowedBooks());
    QCoro::waitFor(syncFollowedBooks(kLogin, 0));
    QCOMPARE(rowOf(3), (QList<qint64>{1, 4, 0}));
    QVERIFY(bookStore()->bookById(3)->isFollowed);
    const auto records = serviceRecords();
    QCOMPARE(records.size(), 1);
    QVERIFY(records.first().isMarked); // the local change was sent
    QCOMPARE(records.first().customOrder, 4);
}

// With no followed books stored the latest time is 0 and not an error.
void FollowedBooksTest::latestTimeOfAnEmptyTable()
{
    QCOMPARE(QCoro::waitFor(latestFollowedBookTime()), qint64(0));
}

QTEST_MAIN(FollowedBooksTest)
#include "tst_followed_books.moc"
