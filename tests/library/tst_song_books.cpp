/*
 * Checks how books and their entries come out of the databases: the order of the books, the order
 * and filtering of the entries, when a book is loaded again, and what becomes of paths whose files
 * are gone. Most tests write a small catalogue, run reload() to get the list of books, and then
 * call loadSongsIfStale() to fill one book with its entries. That order matters, because the
 * entries belong to the book objects the reload created. Two time stamps on the book, changedAt
 * and songsLoadedAt, take part in deciding whether a further call reads the rows again.
 */
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/core/time_utils.h"
#include "app/library/song_book_store.h"
#include "tests/library/library_test_support.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/test_book_store.h"
#include "tests/support/test_environment.h"

#include <QTest>

namespace {
QString booksPath()
{
    return databaseFilePath(QLatin1String(kBooksDatabase));
}

// The data folder under the test's documents, used where no other root is configured; the reload
// test puts a book's folder there.
QString dataRoot(const TestEnvironment& env)
{
    return env.documentsDir() + QStringLiteral("/Velmora");
}

// Builds one insert into Image. The title fills both n and key, and gid, bid, ts and fs are the
// same for each row. Text is pasted between quotes without escaping, so a title must not contain
// an apostrophe. ip goes in as raw SQL: either NULL or a path that brings its own quotes.
QString imageRow(qint64 id, qint64 bookId, const QString& title, qint64 no, const QString& mt, int a,
                 const QString& ip = QStringLiteral("NULL"))
{
    return QStringLiteral("insert into Image(id,bookid,n,key,no,mt,a,gid,bid,ts,fs,ip) "
                          "values(%1,%2,'%3','%3',%4,'%5',%6,0,"
                          "0,1,100,%7);")
        .arg(id)
        .arg(bookId)
        .arg(title)
        .arg(no)
        .arg(mt)
        .arg(a)
        .arg(ip);
}

// Names in list order, so a comparison checks the sorting too.
QStringList namesOf(const QList<SongBookPtr>& books)
{
    QStringList names;
    for (const SongBookPtr& book : books)
        names << book->name;
    return names;
}

// Writes each entry as f for an appendix entry, then the number, then the variant letters: number
// 12 with ab gives 12ab, appendix number 3 gives f3.
QStringList labelsOf(const QList<SongPtr>& songs)
{
    QStringList labels;
    for (const SongPtr& song : songs)
        labels << (song->isAddendum ? QStringLiteral("f") : QString()) + QString::number(song->no) +
                      song->multiTag;
    return labels;
}
} // namespace

// There is no init(): a test that touches the database creates the environment first, the store
// second, and then loads the preferences. Locals are destroyed in reverse, so the store is gone
// before the environment it worked in.
class SongBooksTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bookOrder_data();
    void bookOrder();
    void reloadOrdersHiddenAndFollowedBooks();
    void entriesLoadInScoreOrder();
    void personalUploadsSkipRemovedEntries();
    void loadedBookIsLoadedOnlyAgainWhenChanged();
    void changeWithinTheSecondOfTheLoadIsLoadedAgain();
    void storeOfItsOwnFindsAndAnnouncesItsBooks();
    void vanishedFilesLosePathsUnlessTheRootIsMissing_data();
    void vanishedFilesLosePathsUnlessTheRootIsMissing();
    void booksAndEntriesOutliveAReload();
    void emptyBookShowsItsToast();
};

// The cases walk down the keys of the order: followed or not, then the order group, then the oid.
// An order group of 99 stands for none. In the third case both books are followed in group 5, so
// the oids decide and 2 before 7 puts B first.
void SongBooksTest::bookOrder_data()
{
    QTest::addColumn<bool>("followedA");
    QTest::addColumn<qint64>("customA");
    QTest::addColumn<qint64>("oidA");
    QTest::addColumn<bool>("followedB");
    QTest::addColumn<qint64>("customB");
    QTest::addColumn<qint64>("oidB");
    QTest::addColumn<bool>("aFirst");
    QTest::newRow("followed with 99 before not followed with 1")
        << true << qint64(99) << qint64(9) << false << qint64(1) << qint64(1) << true;
    QTest::newRow("followed 3 before followed 99 whatever the oid")
        << true << qint64(3) << qint64(50) << true << qint64(99) << qint64(1) << true;
    QTest::newRow("same order group: smaller oid first")
        << true << qint64(5) << qint64(7) << true << qint64(5) << qint64(2) << false;
    QTest::newRow("not followed: order group 1 before none")
        << false << qint64(99) << qint64(1) << false << qint64(1) << qint64(30) << false;
    QTest::newRow("custom book 9999 behind the catalogue books")
        << false << qint64(99) << qint64(9999) << false << qint64(99) << qint64(3) << false;
}

void SongBooksTest::bookOrder()
{
    QFETCH(bool, followedA);
    QFETCH(qint64, customA);
    QFETCH(qint64, oidA);
    QFETCH(bool, followedB);
    QFETCH(qint64, customB);
    QFETCH(qint64, oidB);
    QFETCH(bool, aFirst);
    SongBook a(1, QStringLiteral("A"), 0);
    a.isFollowed = followedA;
    a.customOrder = customA;
    a.orderIndex = oidA;
    SongBook b(2, QStringLiteral("B"), 0);
    b.isFollowed = followedB;
    b.customOrder = customB;
    b.orderIndex = oidB;
    // Asked both ways round, because a sort needs a strict order: if each book claimed to come
    // before the other, the result of sorting would be undefined.
    QCOMPARE(SongBookStore::compareBooks(a, b), aFirst);
    QCOMPARE(SongBookStore::compareBooks(b, a), !aFirst);
}

void SongBooksTest::reloadOrdersHiddenAndFollowedBooks()
{
    TestEnvironment env;
    TestBookStore bookStore;
    env.loadPrefs();
    QVERIFY(LibraryTest::makeCatalogue(
        QStringLiteral("insert into Book(id,name,booktype,ts,oid,mt) "
                       "values(1,'甲',0,5,1,0),(2,'乙',0,5,2,0),(3,'丙',1,5,3,0),"
                       "(4,'隐藏有夹',1,5,-5,0),(5,'隐藏无夹',1,5,-5,0),(10001,'自编',2,0,9999,0);")));
    // Book 1 has an order group without being followed, and 4, 5 and 10001 have no row at all. 777
    // is in no catalogue, so its row must not add a book to the list.
    QVERIFY(LibraryTest::makePersonal(QStringLiteral("insert into Book(BookId,IsFavorite,OrderIndex,ts) "
                                                     "values(3,1,99,0),(2,1,4,0),(1,0,2,0),(777,1,1,0);")));
    // The folder has to exist before the reload, which settles the place of a hidden book by it.
    QVERIFY(QDir().mkpath(dataRoot(env) + QStringLiteral("/隐藏有夹")));

    // reload() is a coroutine; waitFor() runs an event loop until it has finished, so the lines
    // after it see the new list.
    QCoro::waitFor(bookStore->reload());
    // Followed: 乙 (group 4) before 丙 (99); then the rest: 甲 (group 2), then by oid with the
    // hidden book that has its folder listed just before the custom book.
    QCOMPARE(namesOf(bookStore->books()), QStringList({"乙", "丙", "甲", "隐藏无夹", "隐藏有夹", "自编"}));
    // Both hidden books are stored with oid -5. The one with a folder is lifted to 9994, behind
    // the catalogue books and just before 9999; the other keeps -5 and so leads the books without
    // an order group.
    QCOMPARE(bookStore->bookByName(QStringLiteral("隐藏有夹"))->orderIndex, 9994);
    QCOMPARE(bookStore->bookByName(QStringLiteral("隐藏无夹"))->orderIndex, -5);
    QVERIFY(bookStore->bookById(2)->isFollowed);
    QCOMPARE(bookStore->bookById(2)->customOrder, 4);
    QVERIFY(!bookStore->bookById(1)->isFollowed);
    QCOMPARE(bookStore->bookById(1)->customOrder, 2);
}

void SongBooksTest::entriesLoadInScoreOrder()
{
    TestEnvironment env;
    TestBookStore bookStore;
    env.loadPrefs();
    // The rows go in out of order and their ids do not follow the numbers, so neither the order of
    // insertion nor the ids could yield the expected list.
    QVERIFY(LibraryTest::makeCatalogue(
        QStringLiteral("insert into Book(id,name,booktype,ts,oid,mt) values(1,'甲',0,5,1,0);") +
        imageRow(11, 1, QStringLiteral("十二甲"), 12, QStringLiteral("a"), 0) +
        imageRow(12, 1, QStringLiteral("附三"), 3, QString(), 1) +
        imageRow(13, 1, QStringLiteral("十二"), 12, QString(), 0) +
        imageRow(14, 1, QStringLiteral("十二乙"), 12, QStringLiteral("ab"), 0) +
        imageRow(15, 1, QStringLiteral("一"), 1, QString(), 0)));
    QCoro::waitFor(bookStore->reload());
    const SongBookPtr book = bookStore->bookById(1);
    QVERIFY(book);
    QCoro::waitFor(bookStore->loadSongsIfStale(book));
    // The appendix entry comes last although 3 is less than 12. Within number 12 the bare one
    // comes first, then a, then ab.
    QCOMPARE(labelsOf(book->songs), QStringList({"1", "12", "12a", "12ab", "f3"}));
    QCOMPARE(book->songs.first()->bookName.value_or(QString()), QStringLiteral("甲"));
    QCOMPARE(SongBookStore::scoreOf(book, 12, false, QStringLiteral("a"))->id, 11);
    // Number 3 exists only as an appendix entry, so asking for it without the flag gives null and
    // not the nearest match.
    QVERIFY(!SongBookStore::scoreOf(book, 3, false, QString()));
}

// Entries with an id of 0 or below are left out of the book named exactly 个人上传. The second book
// merely has that name inside a longer one and is of the same type, so its entry with id 0 has to
// stay.
void SongBooksTest::personalUploadsSkipRemovedEntries()
{
    TestEnvironment env;
    TestBookStore bookStore;
    env.loadPrefs();
    QVERIFY(LibraryTest::makeCatalogue(
        QStringLiteral("insert into Book(id,name,booktype,ts,oid,mt) "
                       "values(1,'个人上传',1,5,1,0),(2,'我的个人上传本',1,5,2,0);") +
        imageRow(0, 1, QStringLiteral("删"), 1, QString(), 0) +
        imageRow(-3, 1, QStringLiteral("负"), 2, QString(), 0) +
        imageRow(7, 1, QStringLiteral("留"), 3, QString(), 0) +
        imageRow(0, 2, QStringLiteral("自加"), 1, QString(), 0)));
    QCoro::waitFor(bookStore->reload());
    const SongBookPtr uploads = bookStore->bookById(1);
    const SongBookPtr lookalike = bookStore->bookById(2);
    QCoro::waitFor(bookStore->loadSongsIfStale(uploads));
    QCoro::waitFor(bookStore->loadSongsIfStale(lookalike));
    QCOMPARE(labelsOf(uploads->songs), QStringList({"3"}));
    QCOMPARE(labelsOf(lookalike->songs), QStringList({"1"}));
}

void SongBooksTest::loadedBookIsLoadedOnlyAgainWhenChanged()
{
    TestEnvironment env;
    TestBookStore bookStore;
    env.loadPrefs();
    // The clock stands still so that the load stamp can be compared with an exact value.
    Clock::setNowOverride([]() { return QDateTime::fromSecsSinceEpoch(1700000000); });
    QVERIFY(LibraryTest::makeCatalogue(
        QStringLiteral("insert into Book(id,name,booktype,ts,oid,mt) values(1,'甲',0,5,1,0);") +
        imageRow(1, 1, QStringLiteral("一"), 1, QString(), 0)));
    QCoro::waitFor(bookStore->reload());
    const SongBookPtr book = bookStore->bookById(1);
    QCoro::waitFor(bookStore->loadSongsIfStale(book));
    QCOMPARE(book->songsLoadedAt, 1700000000);
    // Kept to compare the pointer later: the same object shows that the list was not built again,
    // which equal contents would not prove.
    const SongPtr first = book->songs.first();

    // The rows change behind the book's back: a loaded book does not look.
    auto db = Database::open(booksPath());
    QVERIFY(db->execute(imageRow(2, 1, QStringLiteral("二"), 2, QString(), 0)));
    QCoro::waitFor(bookStore->loadSongsIfStale(book));
    QCOMPARE(book->songs.size(), 1);
    QCOMPARE(book->songs.first(), first);

    // A change in the same second is not later than the load; one a second later is.
    book->changedAt = 1700000000;
    // changedAt was set by hand, so only the comparison of the stamps is at work: 1700000000 is
    // not later than the load at 1700000000, while 1700000001 is.
    QCoro::waitFor(bookStore->loadSongsIfStale(book));
    QCOMPARE(book->songs.size(), 1);
    book->changedAt = 1700000001;
    // The clock moves past the change as well, so the second load leaves a stamp of its own,
    // 1700000005, that can be told from the first.
    Clock::setNowOverride([]() { return QDateTime::fromSecsSinceEpoch(1700000005); });
    QCoro::waitFor(bookStore->loadSongsIfStale(book));
    QCOMPARE(labelsOf(book->songs), QStringList({"1", "2"}));
    QCOMPARE(book->songsLoadedAt, 1700000005);
}

void SongBooksTest::changeWithinTheSecondOfTheLoadIsLoadedAgain()
{
    TestEnvironment env;
    TestBookStore bookStore;
    env.loadPrefs();
    // The clock stays at this second for the whole test, so load and change cannot be told apart
    // by their time.
    Clock::setNowOverride([]() { return QDateTime::fromSecsSinceEpoch(1700000000); });
    QVERIFY(LibraryTest::makeCatalogue(
        QStringLiteral("insert into Book(id,name,booktype,ts,oid,mt) values(1,'甲',0,5,1,0);") +
        imageRow(1, 1, QStringLiteral("一"), 1, QString(), 0)));
    QCoro::waitFor(bookStore->reload());
    const SongBookPtr book = bookStore->bookById(1);
    QCoro::waitFor(bookStore->loadSongsIfStale(book));
    QCOMPARE(labelsOf(book->songs), QStringList({"1"}));

    // The catalogue writes a row and marks the book in the very second of its load.
    auto db = Database::open(booksPath());
    QVERIFY(db->execute(imageRow(2, 1, QStringLiteral("二"), 2, QString(), 0)));
    // Unlike a changedAt set by hand to the second of the load, a change announced through
    // markChanged() must lead to a new load even though the clock has not moved.
    bookStore->markChanged(book);
    QCoro::waitFor(bookStore->loadSongsIfStale(book));
    QCOMPARE(labelsOf(book->songs), QStringList({"1", "2"}));
    // That change is now read: a further call does not load again.
    const SongPtr first = book->songs.first();
    // The clock still has not moved, so the mark has to be used up by the load; otherwise each
    // further call would read the rows again.
    QCoro::waitFor(bookStore->loadSongsIfStale(book));
    QCOMPARE(book->songs.first(), first);
}

void SongBooksTest::storeOfItsOwnFindsAndAnnouncesItsBooks()
{
    TestEnvironment env;
    TestBookStore bookStore;
    env.loadPrefs();
    QVERIFY(LibraryTest::makeCatalogue(
        QStringLiteral("insert into Book(id,name,booktype,ts,oid,mt) values(1,'甲',0,5,2,0);"
                       "insert into Book(id,name,booktype,ts,oid,mt) values(2,'乙',0,5,1,0);") +
        imageRow(1, 1, QStringLiteral("一"), 1, QString(), 0) +
        imageRow(2, 1, QStringLiteral("一甲"), 1, "a", 0) +
        imageRow(3, 1, QStringLiteral("附一"), 1, QString(), 1)));
    const auto store = std::make_shared<SongBookStore>();
    // While this object lives, SongBookStore::current() is expected to return the store made here.
    Registry::Serving<SongBookStore> serving(store);
    int booksChanged = 0;
    QList<SongBookPtr> changedBooks;
    // Connected before the reload, so that its signals are counted.
    connect(store.get(), &SongBookStore::booksChanged, this, [&]() { ++booksChanged; });
    connect(store.get(), &SongBookStore::bookChanged, this,
            [&](const SongBookPtr& book) { changedBooks << book; });

    QCoro::waitFor(store->reload());
    // Only that the reload announces itself is asked for, not how often.
    QVERIFY(booksChanged > 0);
    QCOMPARE(namesOf(store->books()), QStringList({"乙", "甲"}));
    // The rooms ask the served store.
    QCOMPARE(SongBookStore::current()->bookById(1), store->bookByName(QStringLiteral("甲")));
    const SongBookPtr book = store->bookById(1);
    QCoro::waitFor(store->loadSongsIfStale(book));
    // One load gives one signal, and it carries the very object that was loaded.
    QCOMPARE(changedBooks, QList<SongBookPtr>({book}));
    // One spelling of a score's identity: number, appendix flag, variant letters.
    QCOMPARE(SongBookStore::scoreOf(book, 1, false, QString())->name, QStringLiteral("一"));
    QCOMPARE(SongBookStore::scoreOf(book, 1, false, QStringLiteral("a"))->name, QStringLiteral("一甲"));
    QCOMPARE(SongBookStore::scoreOf(book, 1, true, QString())->name, QStringLiteral("附一"));
    QVERIFY(!SongBookStore::scoreOf(book, 2, false, QString()));

    // A second store holds books of its own.
    const auto other = std::make_shared<SongBookStore>();
    QVERIFY(other->books().isEmpty());
    // Book 7 is added to the second store only; finding it in the first would mean that the two
    // share a list.
    other->append(SongBookPtr::create(7, QStringLiteral("丙"), 0));
    QVERIFY(!store->bookById(7));
    // Read just before the removal, since the reload may have raised the count by more than one;
    // what is fixed is that remove() adds exactly one.
    const int before = booksChanged;
    store->remove(book);
    QCOMPARE(booksChanged, before + 1);
    QVERIFY(!store->contains(book));
}

void SongBooksTest::vanishedFilesLosePathsUnlessTheRootIsMissing_data()
{
    QTest::addColumn<bool>("rootMissing");
    QTest::newRow("data folder present: the gone file's path is dropped") << false;
    QTest::newRow("configured data folder unplugged: paths stay") << true;
}

// The database names two files and only the first is ever written. With the root in place the
// second path is dropped; with the root gone both files are missing, yet both paths must stay,
// because a drive that is not connected says nothing about its files.
void SongBooksTest::vanishedFilesLosePathsUnlessTheRootIsMissing()
{
    QFETCH(bool, rootMissing);
    TestEnvironment env;
    TestBookStore bookStore;
    env.loadPrefs();
    const QString root = env.root() + QStringLiteral("/drive");
    const QString kept = root + QStringLiteral("/甲/歌谱/1 一.jpg");
    const QString gone = root + QStringLiteral("/甲/歌谱/2 二.jpg");
    QVERIFY(LibraryTest::writeFile(kept, "jpeg"));
    // The root is set to a folder other than the default one, as this is about a configured folder
    // that has gone missing.
    PrefKeys::Root.set(root);
    QVERIFY(LibraryTest::makeCatalogue(
        QStringLiteral("insert into Book(id,name,booktype,ts,oid,mt) values(1,'甲',0,5,1,0);") +
        imageRow(1, 1, QStringLiteral("一"), 1, QString(), 0, "'" + kept + "'") +
        imageRow(2, 1, QStringLiteral("二"), 2, QString(), 0, "'" + gone + "'")));
    // Removed only after the paths are in the catalogue and before the entries load, which is when
    // the files are looked for.
    if (rootMissing)
        QVERIFY(QDir(root).removeRecursively());
    QCoro::waitFor(bookStore->reload());
    const SongBookPtr book = bookStore->bookById(1);
    QCoro::waitFor(bookStore->loadSongsIfStale(book));
    QCOMPARE(book->songs.size(), 2);
    const SongPtr second = book->songs.at(1);
    if (rootMissing) {
        QCOMPARE(second->imagePath.value_or(QString()), gone);
        QCOMPARE(book->songs.at(0)->imagePath.value_or(QString()), kept);
        // The log line shows that the check was left out, not that it ran and happened to keep the
        // paths.
        QVERIFY(env.logLines.join('\n').contains(QStringLiteral("checkBookFiles skipped")));
    } else {
        QVERIFY(!second->imagePath.has_value());
        // The entry itself is marked as differing from its row, besides losing the path.
        QVERIFY(second->pathsChanged);
        QCOMPARE(book->songs.at(0)->imagePath.value_or(QString()), kept);
    }
    // Whatever was decided reaches books.db once the queued write has run.
    const QString expected = rootMissing ? gone : QString();
    // toString() is empty both for NULL and for empty text, so isNull() is compared too: a dropped
    // path has to be stored as NULL. The write is queued, so the row is polled until it matches.
    QVERIFY(waitUntil([&]() {
        const QVariant ip = LibraryTest::query(booksPath(), QStringLiteral("select ip from Image where no=2"))
                                .firstRow()
                                .value("ip");
        return ip.toString() == expected && ip.isNull() == !rootMissing;
    }));
}

void SongBooksTest::booksAndEntriesOutliveAReload()
{
    TestEnvironment env;
    TestBookStore bookStore;
    env.loadPrefs();
    QVERIFY(LibraryTest::makeCatalogue(
        QStringLiteral("insert into Book(id,name,booktype,ts,oid,mt) values(1,'甲',0,5,1,0);") +
        imageRow(1, 1, QStringLiteral("一"), 1, QString(), 0)));
    QCoro::waitFor(bookStore->reload());
    const SongBookPtr held = bookStore->bookById(1);
    QCoro::waitFor(bookStore->loadSongsIfStale(held));
    // Both pointers are held across the reload, as a window that still shows the old book would
    // do.
    const SongPtr heldSong = held->songs.first();
    QCoro::waitFor(bookStore->reload());
    QVERIFY(bookStore->bookById(1) != held); // a new object for the new list
    QCOMPARE(held->name, QStringLiteral("甲"));
    QCOMPARE(heldSong->name, QStringLiteral("一"));
    // The old book keeps its entries as well; the reload must not empty books that someone still
    // holds.
    QCOMPARE(held->songs.first(), heldSong);
    // contains() goes by the object and not by the id: the store has a book 1 again, but it is not
    // this one.
    QVERIFY(!bookStore->contains(held));
}

void SongBooksTest::emptyBookShowsItsToast()
{
    TestEnvironment env;
    TestBookStore bookStore;
    env.loadPrefs();
    // Has to exist before the load that raises the toast.
    RecordedToasts toasts;
    QVERIFY(LibraryTest::makeCatalogue(
        QStringLiteral("insert into Book(id,name,booktype,ts,oid,mt) values(1,'空本',0,5,1,0);")));
    QCoro::waitFor(bookStore->reload());
    const SongBookPtr book = bookStore->bookById(1);
    QCoro::waitFor(bookStore->loadSongsIfStale(book));
    QCOMPARE(toasts.texts(), QStringList({QStringLiteral("空本 加载失败，请退出重试。")}));
    QVERIFY(book->songsLoadedAt > 0); // counts as a load: not queried again
    QCoro::waitFor(bookStore->loadSongsIfStale(book));
    // A second query would find the book empty again and raise a second toast, so the unchanged
    // count shows that none was made.
    QCOMPARE(toasts.texts().size(), 1);
}

// No widgets are involved, so a QCoreApplication is enough; its event loop drives the coroutines
// and the queued write.
QTEST_GUILESS_MAIN(SongBooksTest)
#include "tst_song_books.moc"
