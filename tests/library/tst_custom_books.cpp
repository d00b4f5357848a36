/*
 * Checks how folders of numbered score and audio files become books and scores, alone or added to
 * a catalogue book. Each test builds a data folder on disk, loads or scans it through a
 * TestBookStore, and compares the books in memory with the rows in the database. Rows may be read
 * only after flushBookWrites(), because the writes run behind the scan. Scores are compared by a
 * short label made of an appendix mark, a number and a letter. Other tests cover the category
 * file, the choice of new ids, vanished folders, and links or names that must be skipped.
 */
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/library/custom_book_scanner.h"
#include "app/library/custom_books.h"
#include "app/library/song_book_store.h"
#include "tests/library/library_test_support.h"
#include "tests/support/test_book_store.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <cstdio>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString booksPath()
{
    return databaseFilePath(QLatin1String(kBooksDatabase));
}

// The data folder used while PrefKeys::Root is not set; the tests that set it build their paths
// from their own root.
QString dataRoot(const TestEnvironment& env)
{
    return env.documentsDir() + QStringLiteral("/Velmora");
}

// Queues behind the writes that were started without waiting, so they have run when it returns.
void flushBookWrites()
{
    // The task does nothing. Its turn in the queue for this database path is what is waited for.
    QCoro::waitFor(withDatabase(booksPath(), [](Database&) -> QCoro::Task<> { co_return; }));
}

// A failing QVERIFY returns from this helper only. The test is marked as failed, but the caller
// runs on.
void touch(const QString& path)
{
    QVERIFY(LibraryTest::writeFile(path, QByteArrayLiteral("x")));
}

// Gives "f12b" for an appendix score with number 12 and tag "b", and plain "12" for a normal score
// without a tag.
QString labelOf(const Song& song)
{
    return (song.isAddendum ? QStringLiteral("f") : QString()) + QString::number(song.no) + song.multiTag;
}

// Keeps the order of the songs, so comparing with a list also checks how they are sorted.
QStringList labelsOf(const QList<SongPtr>& songs)
{
    QStringList labels;
    for (const SongPtr& song : songs)
        labels << labelOf(*song);
    return labels;
}

// Gives null when no label matches. The callers use the result unchecked, so the labels in the
// test data must exist in the book.
SongPtr songLabelled(const SongBookPtr& book, const QString& label)
{
    for (const SongPtr& song : book->songs) {
        if (labelOf(*song) == label)
            return song;
    }
    return {};
}

// Holds the last id given out, in place of a stored setting. The scanner's functions capture this
// object, so it must outlive the scanner and its scan; a new one starts at 0.
struct Counter
{
    qint64 value = 0;
    CustomBookScanner scanner()
    {
        return CustomBookScanner([this]() { return value; }, [this](qint64 id) { value = id; });
    }
};

// The reverse of labelOf: "12a" gives number 12 and tag "a", "f2" gives an appendix score with
// number 2 and no tag.
SongBookPtr bookWithScores(const QStringList& labels)
{
    auto book = SongBookPtr::create(10001, QStringLiteral("本"), 2);
    for (const QString& label : labels) {
        auto song = SongPtr::create();
        song->isAddendum = label.startsWith(QLatin1Char('f'));
        // Only tags from a to f are cut off. With any other letter the text would not be a number,
        // and toLongLong would give 0.
        song->no = QString(label).remove(QLatin1Char('f')).remove(QRegularExpression("[a-f]+$")).toLongLong();
        song->multiTag = QString(label).remove(QRegularExpression("^f?\\d+"));
        book->songs << song;
    }
    return book;
}
} // namespace

// There is no shared init: each test makes its own environment and store on the stack, so nothing
// carries over between data rows.
class CustomBooksTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void imageNames_data();
    void imageNames();
    void audioFilesJoinTheirScores();
    void categoryFile_data();
    void categoryFile();
    void newFoldersBecomeBooksWithNewIds_data();
    void newFoldersBecomeBooksWithNewIds();
    void folderWithoutNumberedFilesMakesNoBook();
    void foundBookIsStoredAndNotScannedAgain();
    void folderOfACatalogueBookAddsToIt();
    void goneFolderDropsTheBookUnlessTheRootIsMissing_data();
    void goneFolderDropsTheBookUnlessTheRootIsMissing();
    void sampleCustomBookFolder();
    void linksOutAndUnusableNamesAreSkipped_data();
    void linksOutAndUnusableNamesAreSkipped();
};

// An empty label means that the file is not a score, in which case no book may come of it either.
void CustomBooksTest::imageNames_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("title");
    QTest::newRow("appendix, letter and title") << "f12b 奇异恩典.jpg"
                                                << "f12b"
                                                << "奇异恩典";
    // The leading zeros are dropped. With no title between the number and the dot, the text after
    // the dot becomes the title.
    QTest::newRow("leading zeros, no title") << "0012.jpg"
                                             << "12"
                                             << "jpg";
    // The separator after the number is consumed, here a Chinese enumeration comma and in the next
    // row an underscore, while blanks inside the title stay.
    QTest::newRow("enumeration comma") << "3、平安夜.jpg"
                                       << "3"
                                       << "平安夜";
    QTest::newRow("underscore and Latin title") << "7_Morning Light.jpg"
                                                << "7"
                                                << "Morning Light";
    QTest::newRow("title with brackets and punctuation") << "9 《新歌》（二）！.png"
                                                         << "9"
                                                         << "《新歌》（二）！";
    QTest::newRow("no number") << "封面.jpg"
                               << ""
                               << "";
    QTest::newRow("non-ASCII digits are no number") << "١٢.jpg"
                                                    << ""
                                                    << "";
    // The number and the inner ".jpg" do not help: the name has to end as an image file does.
    QTest::newRow("partial download") << "15 晨光.jpg.part"
                                      << ""
                                      << "";
}

void CustomBooksTest::imageNames()
{
    QFETCH(QString, file);
    QFETCH(QString, label);
    QFETCH(QString, title);
    // Declared before the store so that it is destroyed after it.
    TestEnvironment env;
    TestBookStore bookStore;
    env.loadPrefs();
    QVERIFY(LibraryTest::makeCatalogue());
    touch(dataRoot(env) + QStringLiteral("/新本/歌谱/") + file);
    // The book exists only in this test and is unknown to the store. Its name leads to the folder,
    // and type 2 marks a custom book.
    const auto book = SongBookPtr::create(10001, QStringLiteral("新本"), 2);
    QCoro::waitFor(bookStore->loadSongsIfStale(book));
    // Loading adds a book to the store only if scores were found, so the two outcomes differ in
    // contains() as well as in the song list.
    if (label.isEmpty()) {
        QVERIFY(book->songs.isEmpty());
        QVERIFY(!bookStore->contains(book));
        return;
    }
    QCOMPARE(labelsOf(book->songs), QStringList({label}));
    const SongPtr song = book->songs.first();
    QCOMPARE(song->name, title);
    // Scores found as files have id 0, unlike those that come from the catalogue.
    QCOMPARE(song->id, 0);
    QCOMPARE(song->imagePath.value_or(QString()), dataRoot(env) + QStringLiteral("/新本/歌谱/") + file);
    QVERIFY(bookStore->contains(book));
}

void CustomBooksTest::audioFilesJoinTheirScores()
{
    TestEnvironment env;
    TestBookStore bookStore;
    env.loadPrefs();
    QVERIFY(LibraryTest::makeCatalogue());
    const QString folder = dataRoot(env) + QStringLiteral("/新本");
    touch(folder + QStringLiteral("/歌谱/12 晨光.jpg"));
    touch(folder + QStringLiteral("/歌谱/f2 结束.jpg"));
    // Two files claim score 12, and the MP3 is expected to win over the wav. Its upper-case ending
    // must be accepted and kept in the path.
    touch(folder + QStringLiteral("/歌曲/12.MP3"));
    touch(folder + QStringLiteral("/歌曲/12.wav"));
    // No score has number 13, so this file must not create an entry.
    touch(folder + QStringLiteral("/歌曲/13.mp3"));
    // Text after the number is allowed in an audio file name, and the "f" ties the file to the
    // appendix score, not to a score 2.
    touch(folder + QStringLiteral("/伴奏/f2伴奏.mp3"));
    touch(folder + QStringLiteral("/伴奏/12.mp3.part"));
    touch(folder + QStringLiteral("/录音/12.mp3"));
    touch(folder + QStringLiteral("/录音/f2.M4A"));
    const auto book = SongBookPtr::create(10001, QStringLiteral("新本"), 2);
    QCoro::waitFor(bookStore->loadSongsIfStale(book));
    // Appendix scores come after the plain ones, even with a smaller number.
    QCOMPARE(labelsOf(book->songs), QStringList({"12", "f2"}));
    const SongPtr twelve = book->songs.at(0);
    const SongPtr appendix = book->songs.at(1);
    QCOMPARE(twelve->songPath.value_or(QString()), folder + QStringLiteral("/歌曲/12.MP3"));
    QVERIFY(!twelve->accompanimentPath.has_value());
    QVERIFY(!twelve->recordingPath.has_value()); // a recording must end with ".m4a"
    QCOMPARE(appendix->accompanimentPath.value_or(QString()), folder + QStringLiteral("/伴奏/f2伴奏.mp3"));
    QCOMPARE(appendix->recordingPath.value_or(QString()), folder + QStringLiteral("/录音/f2.M4A"));

    flushBookWrites();
    // The joined paths must also reach the row: gp holds the song file, and rp stays null because
    // the .mp3 recording was refused.
    const QueryResult rows =
        LibraryTest::query(booksPath(), QStringLiteral("select gp, bp, rp, key, n from Image where no=12"));
    QCOMPARE(rows.rows.size(), 1);
    QCOMPARE(rows.firstRow().value("gp").toString(), folder + QStringLiteral("/歌曲/12.MP3"));
    QVERIFY(rows.firstRow().value("rp").isNull());
}

void CustomBooksTest::categoryFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected"); // label=category for the scores that get one
    QTest::addColumn<QString>("categorys");
    QTest::addColumn<bool>("ok");
    // The first line has no bar and is a heading; each later line ties a category to scores. The
    // range 1-10 includes both ends, and f1 stays empty because 1 and f1 are different scores. The
    // result joins the heading and its categories as "heading|first,second".
    QTest::newRow("heading, range and appendix")
        << "赞美\n神的爱|1-10\n感恩|11,f2\n"
        << QStringList({"1=神的爱", "10=神的爱", "11=感恩", "f2=感恩", "f1="}) << "赞美|神的爱,感恩" << true;
    // A line with "//" anywhere is passed over whole, so 4 gets nothing from the last line. In
    // "1-5-7,2" only the bad range is dropped and 2 still counts. The line with two bars is
    // ignored, and its category is missing from the result too.
    QTest::newRow("comment lines, a bad range and a line with two bars")
        << "目录\n// 注释|1-3\n甲|1-5-7,2\n乙|3|4\n  \n丙|4 // 也是注释\n"
        << QStringList({"1=", "2=甲", "3=", "4="}) << "目录|甲" << true;
    // Blanks before a category are removed but those after it stay, hence "春 " with its blank. A
    // second line without a bar opens a new group, and groups are joined with ";".
    QTest::newRow("full-width comma, blanks and a second heading")
        << "一\r\n 春 | 1 ，3\r\n二\r\n夏|f1\r\n"
        << QStringList({"1=春 ", "3=春 ", "f1=夏"}) << "一|春 ;二|夏" << true;
    // Reading stops at the gap in "2,,3": 2 has its category by then, while 3 and everything on
    // the next line go without. The call fails and the book's old category list is left as it was.
    QTest::newRow("an empty element stops the reading")
        << "一\n甲|1\n乙|2,,3\n丙|4\n"
        << QStringList({"1=甲", "2=乙", "3=", "4="}) << "old" << false;
}

void CustomBooksTest::categoryFile()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QFETCH(QString, categorys);
    QFETCH(bool, ok);
    TestEnvironment env;
    const SongBookPtr book = bookWithScores({"1", "2", "3", "4", "10", "11", "12a", "f1", "f2"});
    // A value to recognise later: it must survive a failed reading and be replaced by a good one.
    book->categorys = QStringLiteral("old");
    QString error;
    QCOMPARE(applyCategoryText(*book, text, &error), ok);
    QCOMPARE(book->categorys, categorys);
    for (const QString& pair : expected) {
        // "2=甲" splits into label and category; "f1=" has nothing after the sign and so asks for
        // an empty category.
        const QString label = pair.section(QLatin1Char('='), 0, 0);
        QCOMPARE(songLabelled(book, label)->category, pair.section(QLatin1Char('='), 1));
    }
    // The error text has to be set exactly when the call fails.
    QCOMPARE(error.isEmpty(), ok);
}

void CustomBooksTest::newFoldersBecomeBooksWithNewIds_data()
{
    QTest::addColumn<qint64>("largestId");
    QTest::addColumn<QList<qint64>>("ids");
    // New ids start at 10001 while the existing ones are lower. Once a larger one exists they go
    // on from it, so 10005 leads to 10006 and 10007.
    QTest::newRow("catalogue ids up to 300") << qint64(300) << QList<qint64>({10001, 10002});
    QTest::newRow("a custom book 10005 exists") << qint64(10005) << QList<qint64>({10006, 10007});
}

void CustomBooksTest::newFoldersBecomeBooksWithNewIds()
{
    QFETCH(qint64, largestId);
    QFETCH(QList<qint64>, ids);
    TestEnvironment env;
    TestBookStore bookStore;
    env.loadPrefs();
    QVERIFY(LibraryTest::makeCatalogue(
        QStringLiteral("insert into Book(id,name,booktype,ts,oid,mt) values(%1,'旧本',0,5,1,0);")
            .arg(largestId)));
    const QString root = dataRoot(env);
    touch(root + QStringLiteral("/甲本/歌谱/1 一.jpg"));
    touch(root + QStringLiteral("/乙本/歌谱/1 一.jpg"));
    touch(root + QStringLiteral("/无谱/歌曲/1.mp3"));         // no "歌谱": no book
    touch(root + QStringLiteral("/半成.part/歌谱/1 一.jpg")); // partial download folder
    QCoro::waitFor(bookStore->reload());
    // The counter starts at 0, so the first id has to be worked out from the books that exist
    // already.
    Counter counter;
    QCoro::waitFor(counter.scanner().scan(bookStore.store()));
    flushBookWrites();

    QList<qint64> found;
    for (const QString name : {"甲本", "乙本"}) {
        const SongBookPtr book = bookStore->bookByName(name);
        QVERIFY2(book, qPrintable(name));
        QCOMPARE(book->bookType, 2);
        found << book->id;
    }
    // Sorted because which of the two folders gets the lower id is left open.
    std::sort(found.begin(), found.end());
    QCOMPARE(found, ids);
    QVERIFY(!bookStore->bookByName(QStringLiteral("无谱")));
    QVERIFY(!bookStore->bookByName(QStringLiteral("半成.part")));
    // The book inserted at the start has ts 5, so rows with ts 0 are the two found books alone.
    QCOMPARE(LibraryTest::query(booksPath(), QStringLiteral("select * from Book where ts=0")).rows.size(), 2);
    // The last id given out must be handed back to the counter, or the next run could give it out
    // again.
    QCOMPARE(counter.value, ids.last());
}

void CustomBooksTest::folderWithoutNumberedFilesMakesNoBook()
{
    TestEnvironment env;
    TestBookStore bookStore;
    env.loadPrefs();
    QVERIFY(LibraryTest::makeCatalogue());
    // The score folder is there, so the book folder is looked into, but neither file name begins
    // with a number.
    touch(dataRoot(env) + QStringLiteral("/无号/歌谱/封面.jpg"));
    touch(dataRoot(env) + QStringLiteral("/无号/歌谱/说明.txt"));
    QCoro::waitFor(bookStore->reload());
    Counter counter;
    QCoro::waitFor(counter.scanner().scan(bookStore.store()));
    flushBookWrites();
    QVERIFY(bookStore->books().isEmpty());
    QVERIFY(LibraryTest::query(booksPath(), QStringLiteral("select * from Book")).rows.isEmpty());
    QVERIFY(LibraryTest::query(booksPath(), QStringLiteral("select * from Image")).rows.isEmpty());
    QCOMPARE(counter.value, 10001); // the id is used up for this run
}

void CustomBooksTest::foundBookIsStoredAndNotScannedAgain()
{
    TestEnvironment env;
    TestBookStore bookStore;
    env.loadPrefs();
    QVERIFY(LibraryTest::makeCatalogue());
    const QString folder = dataRoot(env) + QStringLiteral("/自编");
    touch(folder + QStringLiteral("/歌谱/1 祢的恩典！.jpg"));
    touch(folder + QStringLiteral("/目录.txt"));
    // Replaces the one-byte content that touch wrote, giving a heading and one category for score
    // 1.
    QVERIFY(LibraryTest::writeFile(folder + QStringLiteral("/目录.txt"),
                                   QStringLiteral("恩典\n称颂|1\n").toUtf8()));
    QCoro::waitFor(bookStore->reload());
    Counter counter;
    QCoro::waitFor(counter.scanner().scan(bookStore.store()));
    flushBookWrites();
    const SongBookPtr found = bookStore->bookByName(QStringLiteral("自编"));
    QVERIFY(found);
    QCOMPARE(found->categorys, QStringLiteral("恩典|称颂"));
    QCOMPARE(found->songs.first()->category, QStringLiteral("称颂"));

    const QueryResult bookRow =
        LibraryTest::query(booksPath(), QStringLiteral("select * from Book where name='自编'"));
    // 9999 is stored as the order, which puts the book behind the catalogue books after the next
    // load.
    QCOMPARE(bookRow.firstRow().value("oid").toLongLong(), 9999);
    // The row and the object must carry the same folder time, since the next start has only the
    // row to go by.
    QCOMPARE(bookRow.firstRow().value("mt").toLongLong(), found->modifyTime);
    QVERIFY(found->modifyTime > 0);
    const QueryResult imageRow =
        LibraryTest::query(booksPath(), QStringLiteral("select * from Image where bookid=10001"));
    QCOMPARE(imageRow.rows.size(), 1);
    // The search key is not the title: the form 祢 becomes the common 你 and the punctuation is
    // dropped, while n keeps the title as written.
    QCOMPARE(imageRow.firstRow().value("key").toString(), QStringLiteral("你的恩典"));
    QCOMPARE(imageRow.firstRow().value("n").toString(), QStringLiteral("祢的恩典！"));

    // Next start: the book comes from the database, after the catalogue books, with its scores.
    QCoro::waitFor(bookStore->reload());
    const SongBookPtr again = bookStore->bookByName(QStringLiteral("自编"));
    // A reload makes new book objects, so the checks below see what came from the database and not
    // what the scan left in memory.
    QVERIFY(again && again != found);
    QCOMPARE(again->orderIndex, 9999);
    QCoro::waitFor(bookStore->loadSongsIfStale(again));
    QCOMPARE(labelsOf(again->songs), QStringList({"1"}));
    QCOMPARE(again->songs.first()->category, QStringLiteral("称颂"));
    // An unchanged folder is not scanned again, so no entry is marked for writing.
    QVERIFY(!again->songs.first()->pathsChanged);
    QCOMPARE(bookStore->books().size(), 1);
}

void CustomBooksTest::folderOfACatalogueBookAddsToIt()
{
    TestEnvironment env;
    TestBookStore bookStore;
    env.loadPrefs();
    // The catalogue knows score 1 only, under id 11. The folder has files for 1 and 2, so one file
    // must join an entry and the other must make one.
    QVERIFY(LibraryTest::makeCatalogue(QStringLiteral(
        "insert into Book(id,name,booktype,ts,oid,mt) values(1,'晨星',0,5,1,0);"
        "insert into Image(id,bookid,n,key,no,mt,a,gid,bid,ts,fs) values(11,1,'一','一',1,'',0,0,0,1,9);")));
    const QString folder = dataRoot(env) + QStringLiteral("/晨星");
    touch(folder + QStringLiteral("/歌谱/1 一.jpg"));
    touch(folder + QStringLiteral("/歌谱/2 二.jpg"));
    QVERIFY(LibraryTest::writeFile(folder + QStringLiteral("/category.txt"), QByteArrayLiteral("a\nb|1\n")));
    QCoro::waitFor(bookStore->reload());
    Counter counter;
    QCoro::waitFor(counter.scanner().scan(bookStore.store()));
    QCOMPARE(bookStore->books().size(), 1); // never a custom book of the same name
    const SongBookPtr book = bookStore->bookById(1);
    QCoro::waitFor(bookStore->loadSongsIfStale(book));
    flushBookWrites();
    QCOMPARE(labelsOf(book->songs), QStringList({"1", "2"}));
    // The known score keeps its id and gains the file's path; the added one has id 0.
    QCOMPARE(book->songs.at(0)->id, 11);
    QCOMPARE(book->songs.at(0)->imagePath.value_or(QString()), folder + QStringLiteral("/歌谱/1 一.jpg"));
    QCOMPARE(book->songs.at(1)->id, 0);
    QCOMPARE(book->songs.at(0)->category, QString()); // a catalogue book ignores category.txt
    QCOMPARE(
        LibraryTest::query(booksPath(), QStringLiteral("select * from Image where bookid=1")).rows.size(), 2);
}

void CustomBooksTest::goneFolderDropsTheBookUnlessTheRootIsMissing_data()
{
    QTest::addColumn<bool>("rootMissing");
    QTest::newRow("its score folder deleted: the book goes") << false;
    QTest::newRow("the configured data folder is unplugged: the book stays") << true;
}

void CustomBooksTest::goneFolderDropsTheBookUnlessTheRootIsMissing()
{
    QFETCH(bool, rootMissing);
    TestEnvironment env;
    TestBookStore bookStore;
    env.loadPrefs();
    const QString root = env.root() + QStringLiteral("/drive");
    // The book's folder exists but has no score folder in it, which is enough for the book to
    // count as gone.
    QVERIFY(QDir().mkpath(root + QStringLiteral("/自编")));
    // Must be set before the reload and the scan, which look for the book folders under this root.
    PrefKeys::Root.set(root);
    QVERIFY(LibraryTest::makeCatalogue(
        QStringLiteral(
            "insert into Book(id,name,booktype,ts,oid,mt) values(1,'晨星',0,5,1,0),(10001,'自编',2,0,9999,5);"
            "insert into Image(id,bookid,n,key,no,mt,a,gid,bid,ts,fs,ip) "
            "values(0,10001,'一','一',1,'',0,0,0,0,0,'%1');")
            .arg(root + QStringLiteral("/自编/歌谱/1 一.jpg"))));
    // Removing the whole root makes every book folder vanish at once. That is taken as a drive not
    // connected, so nothing may be deleted.
    if (rootMissing)
        QVERIFY(QDir(root).removeRecursively());
    QCoro::waitFor(bookStore->reload());
    Counter counter;
    QCoro::waitFor(counter.scanner().scan(bookStore.store()));
    flushBookWrites();
    QCOMPARE(static_cast<bool>(bookStore->bookById(10001)), rootMissing);
    QCOMPARE(
        LibraryTest::query(booksPath(), QStringLiteral("select * from Image where bookid=10001")).rows.size(),
        rootMissing ? 1 : 0);
    // Catalogue book 1 has no folder in either case and stays in both; only the custom book can
    // go.
    QCOMPARE(LibraryTest::query(booksPath(), QStringLiteral("select * from Book")).rows.size(),
             rootMissing ? 2 : 1);
}

void CustomBooksTest::sampleCustomBookFolder()
{
    TestEnvironment env;
    TestBookStore bookStore;
    env.loadPrefs();
    QVERIFY(LibraryTest::makeCatalogue());
    const QString fixture = QStringLiteral(VELMORA_BINARY_DIR "/data/sample-content/custom-books");
    // Stops with a plain message if the sample was not built, instead of failing later on a
    // missing book.
    QVERIFY2(isDirectoryPath(fixture), "the sample library is made by the build");
    PrefKeys::Root.set(fixture);
    QCoro::waitFor(bookStore->reload());
    Counter counter;
    QCoro::waitFor(counter.scanner().scan(bookStore.store()));
    const SongBookPtr book = bookStore->bookByName(QStringLiteral("自编诗歌"));
    QVERIFY(book);
    QCOMPARE(labelsOf(book->songs), QStringList({"1", "2", "3", "4", "12b", "f1"}));
    QCOMPARE(songLabelled(book, "4")->name, QStringLiteral("jpg"));
    QCOMPARE(songLabelled(book, "f1")->category, QStringLiteral("祷告"));
    QCOMPARE(book->categorys, QStringLiteral("赞美|晨光,祷告,远方"));
    // Nothing is read after this. The wait lets the queued writes end before the store and the
    // environment are destroyed.
    flushBookWrites();
}

void CustomBooksTest::linksOutAndUnusableNamesAreSkipped_data()
{
    // Names the case to build on disk in the test body; an empty "logged" means that no message is
    // required.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("labels"); // of the book "本"; empty: no such book
    QTest::addColumn<QString>("logged");
    QTest::newRow("book folder linked out") << "book" << QStringList() << "a link out of the data folder: 本";
    QTest::newRow("score folder linked out")
        << "scores" << QStringList() << "linked out of the data folder: 歌谱";
    QTest::newRow("score file linked out")
        << "file" << QStringList{"1"} << "a link out of the data folder: 2 二.jpg";
    // A link is followed as long as its target lies within the data folder, so both scores are
    // found.
    QTest::newRow("score folder linked inside the data folder") << "inside" << QStringList{"1", "2"} << "";
    QTest::newRow("category file linked out")
        << "category" << QStringList{"1"} << "a link out of the data folder: category.txt";
    QTest::newRow("folder name with a control character") << "control" << QStringList() << "坏\\u0001本";
    // The expected text is the folder name with each byte written out; the last three bytes are
    // the UTF-8 form of 本.
    QTest::newRow("folder name that is not UTF-8") << "bytes" << QStringList() << "\\xff\\xfe\\xe6\\x9c\\xac";
}

void CustomBooksTest::linksOutAndUnusableNamesAreSkipped()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, labels);
    QFETCH(QString, logged);
    TestEnvironment env;
    TestBookStore bookStore;
    // Runs its function on destruction, so the clean-up also happens when a failing check returns
    // early. It is declared after env and therefore acts before env is destroyed.
    struct CleanUp
    {
        std::function<void()> run;
        ~CleanUp() { run(); }
    };
    std::unique_ptr<CleanUp> cleanup;
    env.loadPrefs();
    QVERIFY(LibraryTest::makeCatalogue());
    const QString root = dataRoot(env);
    const QString outside = env.root() + QStringLiteral("/outside");
    // The word serves as a marker: if the linked file were read, scores 1 and 2 would get it as
    // category, and it could show up in the log.
    const QByteArray secret = "秘密|1-2\n";
    touch(outside + QStringLiteral("/歌谱/1 一.jpg"));
    touch(outside + QStringLiteral("/歌谱/2 二.jpg"));
    QVERIFY(LibraryTest::writeFile(outside + QStringLiteral("/category.txt"), secret));
    const QString book = root + QStringLiteral("/本");
    QVERIFY(QDir().mkpath(root));
    if (setup == QLatin1String("book")) {
        // The second argument is the link to be made and the first is its target, so the book
        // folder itself points outside.
        QVERIFY(QFile::link(outside, book));
    } else if (setup == QLatin1String("scores")) {
        QVERIFY(QDir().mkpath(book));
        QVERIFY(QFile::link(outside + QStringLiteral("/歌谱"), book + QStringLiteral("/歌谱")));
    } else if (setup == QLatin1String("file") || setup == QLatin1String("category")) {
        // A real score keeps the book alive in both cases, so the test shows that only the linked
        // file is left out.
        touch(book + QStringLiteral("/歌谱/1 一.jpg"));
        if (setup == QLatin1String("file"))
            QVERIFY(QFile::link(outside + QStringLiteral("/歌谱/2 二.jpg"),
                                book + QStringLiteral("/歌谱/2 二.jpg")));
        else
            QVERIFY(QFile::link(outside + QStringLiteral("/category.txt"),
                                book + QStringLiteral("/category.txt")));
    } else if (setup == QLatin1String("inside")) {
        // The target has no score folder of its own, so it does not turn up as a second book.
        touch(root + QStringLiteral("/共享/1 一.jpg"));
        touch(root + QStringLiteral("/共享/2 二.jpg"));
        QVERIFY(QDir().mkpath(book));
        QVERIFY(QFile::link(root + QStringLiteral("/共享"), book + QStringLiteral("/歌谱")));
    } else if (setup == QLatin1String("control")) {
        touch(root + QStringLiteral("/坏\x01本/歌谱/1 一.jpg"));
    } else {
        // The bytes ff and fe never occur in UTF-8, so no QString can stand for this name. The
        // folder is therefore made with the system calls.
        const QByteArray raw = QFile::encodeName(root) + "/\xff\xfe" + QStringLiteral("本").toUtf8();
        // Qt cannot remove what it cannot name, so the test does.
        const QByteArray score = raw + QStringLiteral("/歌谱/1 一.jpg").toUtf8();
        const QByteArray scores = raw + QStringLiteral("/歌谱").toUtf8();
        // Set before the folders are made, so that a half-finished setup is removed too. The file
        // goes first and the folders from the inside out, because rmdir removes only empty ones.
        // The paths are captured by value.
        cleanup.reset(new CleanUp{[=]() {
            ::unlink(score.constData());
            ::rmdir(scores.constData());
            ::rmdir(raw.constData());
        }});
        QCOMPARE(::mkdir(raw.constData(), 0755), 0);
        QCOMPARE(::mkdir((raw + QStringLiteral("/歌谱").toUtf8()).constData(), 0755), 0);
        FILE* file = std::fopen((raw + QStringLiteral("/歌谱/1 一.jpg").toUtf8()).constData(), "w");
        QVERIFY(file);
        std::fclose(file);
    }
    QCoro::waitFor(bookStore->reload());
    Counter counter;
    QCoro::waitFor(counter.scanner().scan(bookStore.store()));
    flushBookWrites();

    const SongBookPtr found = bookStore->bookByName(QStringLiteral("本"));
    if (labels.isEmpty()) {
        // Nothing else lies in the data folder, so skipping the entry must leave no book at all,
        // under any name.
        QVERIFY(bookStore->books().isEmpty());
    } else {
        QVERIFY(found);
        QCOMPARE(labelsOf(found->songs), labels);
        // Reads the category file once more by the direct call, so that this way to the linked
        // file is tested as well as the scan.
        QCoro::waitFor(loadCategory(found));
        for (const SongPtr& song : found->songs)
            QVERIFY(song->category.isEmpty() || setup != QLatin1String("category"));
    }
    const QString log = env.logLines.join(QLatin1Char('\n'));
    if (!logged.isEmpty())
        QVERIFY2(log.contains(logged), qPrintable(log));
    // What a link points to never reaches the log.
    QVERIFY(!log.contains(QStringLiteral("秘密")));
    // The path of the target counts too: the messages may name the link, but not where it leads.
    QVERIFY(!log.contains(outside));
}

// Needs no window system, as this main sets up a QCoreApplication only.
QTEST_GUILESS_MAIN(CustomBooksTest)
#include "tst_custom_books.moc"
