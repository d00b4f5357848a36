/*
 * Runs the online catalogue update, the catalogue reset and the lyric search against a test
 * service and real database files. Before each test, init builds a new rig, book store and
 * database, and cleanup takes them down in the opposite order. Most tests queue record changes on
 * the service with change(), wait for update(), and then compare three things that must agree: the
 * books held in memory, the rows in the database, and the toasts and notices sent. Faults set on
 * the service, or a trigger in the database, show what a failure leaves behind.
 */
#include "app/core/enums.h"
#include "app/core/event_bus.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/time_utils.h"
#include "app/library/catalogue_update.h"
#include "app/library/score_search.h"
#include "app/library/song_book_store.h"
#include "tests/library/library_test_support.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/server_test_rig.h"
#include "tests/support/test_book_store.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QTest>
#include <memory>
#include <optional>

namespace {
using Json = nlohmann::ordered_json;

QString booksPath()
{
    return databaseFilePath(QLatin1String(kBooksDatabase));
}

// Reads the database file, not the book store, so it shows what was really written. It counts the
// rows returned: a "select count(*)" would give 1 here whatever the count.
int rowCount(const QString& sql)
{
    return static_cast<int>(LibraryTest::query(booksPath(), sql).rows.size());
}

// Writes op and id last, over entries of the same name in fields. For example,
// change("deleteImage", 1001) gives {"op":"deleteImage","id":1001}. A field left out is absent
// from the record, which is how a test changes only a name.
Json change(const char* op, qint64 id, Json fields = Json::object())
{
    fields["op"] = op;
    fields["id"] = id;
    return fields;
}
} // namespace

class CatalogueUpdateTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void noChangeGivesTheEventButNoToast();
    void noticeNamesNewAndFollowedChangedBooks();
    void loadedBookChangedInTheSameSecondIsLoadedAgain();
    void takeoverByName();
    void rename_data();
    void rename();
    void deletedAndUnknownBookRecords();
    void failedImageFetchWritesNothing();
    void failingRecordLeavesTheOthers();
    void secondResetWaitsNot();
    void lyricSearchFallsBackToStoredWords();

private:
    QCoro::Task<> update() { co_await updateCatalogueOnline(); }
    // Optional so that init can build and cleanup destroy them around each test; otherwise one set
    // would serve the whole class.
    std::optional<ServerTestRig> m_rig;
    std::optional<TestBookStore> m_bookStore;
    // Valid only between init and cleanup, since the optional is read without a check.
    SongBookStore* bookStore() const { return m_bookStore->get(); }
    RecordedToasts m_toasts;
    // Counts the updateCatalogue notice and no other, starting from 0 in each test.
    int m_notices = 0;
    // Identifies the subscription made in init. Without the disconnect on it in cleanup, handlers
    // would pile up from test to test and one notice would count several times.
    QObject m_context;
};

void CatalogueUpdateTest::init()
{
    m_rig.emplace();
    m_rig->env.loadPrefs();
    QString error;
    QVERIFY2(m_rig->startService(&error), qPrintable(error));
    m_bookStore.emplace();
    // The schema script must come before the data script, which fills its tables.
    QVERIFY(LibraryTest::makeDatabase(
        booksPath(), {QStringLiteral("books_schema.sql"), QStringLiteral("books_data.sql")}));
    // Marks book 1 as a favourite. It is the followed book of these tests, the one a changed score
    // may name in a toast; book 2 has no such row.
    QVERIFY(LibraryTest::makePersonal(
        QStringLiteral("insert into Book(BookId,IsFavorite,OrderIndex,ts) values(1,1,1,5);")));
    // The store can only read the books once the database above exists.
    QCoro::waitFor(bookStore()->reload());
    // The recorder lives as long as the test class, so what an earlier test recorded is dropped
    // here.
    m_toasts.toasts.clear();
    ToastUtil::setPresenter(&m_toasts);
    m_notices = 0;
    EventBus::instance().subscribe<AppNoticeEvent>(&m_context, [this](const AppNoticeEvent& event) {
        if (event.notice == AppNotice::updateCatalogue)
            ++m_notices;
    });
}

void CatalogueUpdateTest::cleanup()
{
    // The presenter and the subscription are taken off first, so nothing reports into the recorder
    // or the counter while the store and the rig are torn down.
    ToastUtil::setPresenter(nullptr);
    EventBus::instance().disconnect(&m_context);
    m_bookStore.reset();
    m_rig.reset();
}

void CatalogueUpdateTest::noChangeGivesTheEventButNoToast()
{
    QCoro::waitFor(update());
    // Polled because the notice may be delivered after the awaited update has ended.
    QVERIFY(waitUntil([this]() { return m_notices == 1; }));
    QVERIFY(m_toasts.toasts.isEmpty());
}

void CatalogueUpdateTest::noticeNamesNewAndFollowedChangedBooks()
{
    m_rig->service->changeCatalogue(
        change("addBook", 50, {{"name", "新书"}, {"bookType", 0}, {"orderIndex", 9}}));
    // Carries only a name, for a score that exists in followed book 1.
    m_rig->service->changeCatalogue(change("putImage", 1002, {{"name", "春日来赞美新"}}));
    // Adds a score to book 2, which is not followed: its changedAt must move, but the toast must
    // leave it out.
    m_rig->service->changeCatalogue(
        change("putImage", 2001, {{"name", "溪边新歌"}, {"bookId", 2}, {"no", 900}}));
    QCoro::waitFor(update());
    QCOMPARE(m_toasts.texts(), QStringList{QStringLiteral("新增歌本：新书\n更新歌本：晨星诗歌")});
    QVERIFY(waitUntil([this]() { return m_notices == 1; }));
    QVERIFY(bookStore()->bookById(50));
    // With orderIndex 9 the new book is expected at the end of the list.
    QCOMPARE(bookStore()->books().constLast()->name, QStringLiteral("新书"));
    QVERIFY(bookStore()->bookById(2)->changedAt > 0);
    QCOMPARE(LibraryTest::query(booksPath(), QStringLiteral("select n,key from Image where id=1002"))
                 .firstRow()
                 .value("n")
                 .toString(),
             QStringLiteral("春日来赞美新"));
    QCOMPARE(rowCount(QStringLiteral("select * from Image where bookid=2 and no=900")), 1);
    // Books and images have a stamp each, and this update brought both kinds of change, so both
    // must have moved on.
    QVERIFY(PrefKeys::BookTimestamp.get() > 330178747);
    QVERIFY(PrefKeys::ImageTimestamp.get() > 334242737);
    // The stamps now stand at the service's: a second update finds nothing new.
    m_toasts.toasts.clear();
    QCoro::waitFor(update());
    QVERIFY(m_toasts.toasts.isEmpty());
}

void CatalogueUpdateTest::loadedBookChangedInTheSameSecondIsLoadedAgain()
{
    // The book on screen at start is loaded, and the update that starts with the main page
    // changes it within the same second.
    Clock::setNowOverride([]() { return QDateTime::fromSecsSinceEpoch(1700000000); });
    // With the clock held still, the load and the change both fall on second 1700000000. A check
    // that wanted the change to be strictly later than the load would keep the old songs.
    const SongBookPtr book = bookStore()->bookById(1);
    QCoro::waitFor(bookStore()->loadSongsIfStale(book));
    const qsizetype loaded = book->songs.size();
    QVERIFY(loaded > 0);
    m_rig->service->changeCatalogue(change("putImage", 1002, {{"name", "春日来赞美新"}}));
    QCoro::waitFor(update());
    // The record alters a score and adds none, so the reloaded list must have its former length
    // again.
    QVERIFY(waitUntil([&]() { return book->songs.size() == loaded; }));
    const SongPtr changed = SongBookStore::scoreOf(book, 2, false, QString());
    QVERIFY(changed);
    QCOMPARE(changed->name, QStringLiteral("春日来赞美新"));
}

void CatalogueUpdateTest::takeoverByName()
{
    // The custom book is set up twice, in memory and as a row, because the takeover has to change
    // both. Its modifyTime of 1234 makes the later reset to 0 visible.
    auto custom = SongBookPtr::create(9001, QStringLiteral("自选集"), 2);
    custom->timestamp = 0;
    custom->modifyTime = 1234;
    bookStore()->append(custom);
    auto db = Database::open(booksPath());
    QVERIFY(db->execute(
        QStringLiteral("insert into Book(id,name,booktype,ts,oid,mt) values(9001,'自选集',2,0,99,1234)")));
    db.reset();
    m_rig->service->changeCatalogue(
        change("addBook", 60, {{"name", "自选集"}, {"bookType", 1}, {"orderIndex", 6}}));
    QCoro::waitFor(update());
    // Read through the pointer made before the update: the existing object is altered in place, so
    // whoever holds it sees id 60.
    QCOMPARE(custom->id, qint64(60));
    QCOMPARE(custom->bookType, qint64(1));
    QCOMPARE(custom->modifyTime, qint64(0));
    QVERIFY(!custom->isCustom());
    QCOMPARE(rowCount(QStringLiteral("select * from Book where id=9001")), 0);
    QCOMPARE(rowCount(QStringLiteral("select * from Book where id=60 and mt=0 and name='自选集'")), 1);
    QVERIFY(m_toasts.toasts.isEmpty()); // taken over, not new
}

void CatalogueUpdateTest::rename_data()
{
    QTest::addColumn<QString>("newName");
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<QString>("folderAfter");
    QTest::newRow("folder follows the name")
        << QStringLiteral("溪水长流") << false << QStringLiteral("溪水长流");
    // The folder keeps its old name here, yet the book itself still takes the new one.
    QTest::newRow("target folder exists") << QStringLiteral("溪水长流") << true << QStringLiteral("溪水旁");
    // The expected folder comes from safeNameComponent itself, so this row checks that a rename
    // uses the same reduction, not what the reduction yields.
    QTest::newRow("slash is reduced as every book path")
        << QStringLiteral("溪/水") << false << safeNameComponent(QStringLiteral("溪/水"));
    QTest::newRow("dot dot never leaves the root") << QStringLiteral("..") << false << QStringLiteral("__");
}

void CatalogueUpdateTest::rename()
{
    QFETCH(QString, newName);
    QFETCH(bool, targetExists);
    QFETCH(QString, folderAfter);
    const QString root = dataRootPath();
    // This file shows where the folder ends up after the rename.
    QVERIFY(LibraryTest::writeFile(root + QStringLiteral("/溪水旁/1.jpg"), "x"));
    if (targetExists)
        QVERIFY(QDir().mkpath(root + QLatin1Char('/') + newName));
    const SongBookPtr book = bookStore()->bookById(2);
    QCoro::waitFor(bookStore()->loadSongsIfStale(book));
    QVERIFY(!book->songs.isEmpty());
    m_rig->service->changeCatalogue(change("renameBook", 2, {{"name", newName.toStdString()}}));
    QCoro::waitFor(update());
    QCOMPARE(book->name, newName);
    QVERIFY(QFileInfo::exists(root + QLatin1Char('/') + folderAfter + QStringLiteral("/1.jpg")));
    // A name such as ".." used unreduced would put the folder's content into the data root or
    // above it.
    QVERIFY(!QFileInfo::exists(root + QStringLiteral("/1.jpg")));
    QVERIFY(!QFileInfo::exists(root + QStringLiteral("/../1.jpg")));
    QCOMPARE(rowCount(QStringLiteral("select * from Book where id=2")), 1);
}

void CatalogueUpdateTest::deletedAndUnknownBookRecords()
{
    m_rig->service->changeCatalogue(change("deleteImage", 1001));
    m_rig->service->changeCatalogue(
        change("putImage", 7001, {{"name", "无书之歌"}, {"bookId", 777}, {"no", 1}}));
    // The score of unknown book 777 is stored all the same, and the notice is sent although no
    // toast is.
    QCoro::waitFor(update());
    QCOMPARE(rowCount(QStringLiteral("select * from Image where id=1001")), 0);
    QCOMPARE(rowCount(QStringLiteral("select * from Image where id=7001 and bookid=777")), 1);
    QVERIFY(m_toasts.toasts.isEmpty()); // the deleted entry's followed book is not named
    QVERIFY(waitUntil([this]() { return m_notices == 1; }));
}

void CatalogueUpdateTest::failedImageFetchWritesNothing()
{
    m_rig->service->changeCatalogue(change("addBook", 50, {{"name", "新书"}, {"bookType", 0}}));
    // Only the image request fails. The new book must still be missing from the database and from
    // memory, so a book record is not kept when its image half cannot be fetched.
    QVERIFY(m_rig->service->setFault(QStringLiteral("/catalogue/image"), QStringLiteral("status:500")));
    QCoro::waitFor(update());
    QCOMPARE(rowCount(QStringLiteral("select * from Book where id=50")), 0);
    QVERIFY(!bookStore()->bookById(50));
    QVERIFY(m_rig->env.logLines.join('\n').contains(QStringLiteral("updateOnline image ")));
    QCOMPARE(m_notices, 0);
}

void CatalogueUpdateTest::failingRecordLeavesTheOthers()
{
    auto db = Database::open(booksPath());
    // The trigger lives in the database file, so it also acts on the update's own connection. It
    // aborts the insert of 7002 alone.
    QVERIFY(db->execute(QStringLiteral("create trigger refuse before insert on Image when new.id=7002 "
                                       "begin select raise(abort, 'refused'); end;")));
    db.reset();
    // The refused record is queued first, so an update that stopped at the first failure would
    // lose 7003.
    m_rig->service->changeCatalogue(change("putImage", 7002, {{"name", "坏"}, {"bookId", 2}, {"no", 901}}));
    m_rig->service->changeCatalogue(change("putImage", 7003, {{"name", "好"}, {"bookId", 3}, {"no", 902}}));
    QCoro::waitFor(update());
    QCOMPARE(rowCount(QStringLiteral("select * from Image where id=7002")), 0);
    QCOMPARE(rowCount(QStringLiteral("select * from Image where id=7003")), 1);
    QVERIFY(bookStore()->bookById(3)->changedAt > 0);
    QCOMPARE(bookStore()->bookById(2)->changedAt, qint64(0)); // only records kept change the books
}

void CatalogueUpdateTest::secondResetWaitsNot()
{
    auto db = Database::open(booksPath());
    // The missing book shows later whether the reset really put the catalogue back.
    QVERIFY(db->execute(QStringLiteral("delete from Book where id=2")));
    db.reset();
    // SQLite takes a file of this name beside a database for its rollback journal, so one left
    // from the old file must not stay next to the new one.
    QVERIFY(LibraryTest::writeFile(booksPath() + QStringLiteral("-journal"), "left over"));
    qint64 lastId = 0;
    const CustomBookScanner customBooks([&lastId]() { return lastId; },
                                        [&lastId](qint64 id) { lastId = id; });
    // Both resets are started before either is waited for, so the second call meets the first
    // still running and must give false. The scanner and lastId are used by reference and have to
    // outlive both waits.
    auto first = resetCatalogue(customBooks);
    auto second = resetCatalogue(customBooks);
    QVERIFY(!QCoro::waitFor(std::move(second)));
    QVERIFY(QCoro::waitFor(std::move(first)));
    QCOMPARE(rowCount(QStringLiteral("select * from Book where id=2")), 1);
    QVERIFY(bookStore()->bookById(2));
    QVERIFY(!QFileInfo::exists(booksPath() + QStringLiteral("-journal")));
    QVERIFY(!catalogueResetRunning());
}

void CatalogueUpdateTest::lyricSearchFallsBackToStoredWords()
{
    QVERIFY(LibraryTest::makeDatabase(
        offlineDatabasePath(), {QStringLiteral("offline_schema.sql"), QStringLiteral("offline_data.sql")}));
    const QStringList words{QStringLiteral("浪花")};
    // Sets, because the two searches need to find the same scores but not in the same order.
    QSet<qint64> online;
    for (const SongPtr& song : QCoro::waitFor(searchLyrics(0, words, QString(), SearchFilter::none))) {
        online.insert(song->id);
        QCOMPARE(song->bookName.value_or(QString()), bookStore()->bookById(song->bookId)->name);
    }
    QVERIFY(!online.isEmpty());
    QVERIFY(m_rig->service->setFault(QStringLiteral("/image/search"), QStringLiteral("status:500")));
    QSet<qint64> stored;
    for (const SongPtr& song : QCoro::waitFor(searchLyrics(0, words, QString(), SearchFilter::none)))
        stored.insert(song->id);
    QCOMPARE(stored, online);
    // Two requests prove that the second search asked the service too, and turned to the stored
    // words only after the failure.
    QCOMPARE(m_rig->service->requestCount(QStringLiteral("/image/search")), 2);
}

QTEST_MAIN(CatalogueUpdateTest)
#include "tst_catalogue_update.moc"
