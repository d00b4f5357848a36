/*
 * Checks how single scores, their file paths, the largest catalogue values and the offline texts
 * are read and written. Each test builds its own databases in a fresh TestEnvironment, calls one
 * or two library functions and then compares either their result or the raw rows, which
 * LibraryTest::query reads past the code under test. The coroutines are run to their end with
 * QCoro::waitFor, so a write is finished before the rows are looked at. Tests that expect a book
 * name load the book store first.
 */
#include "app/library/offline_texts.h"
#include "app/library/score_entries.h"
#include "app/library/song_book_store.h"
#include "tests/library/library_test_support.h"
#include "tests/support/test_book_store.h"
#include "tests/support/test_environment.h"

#include <QTest>

namespace {
QString booksPath()
{
    return databaseFilePath(QLatin1String(kBooksDatabase));
}

// Three entries for three cases: 501 is plain and has no recording, 502 is an appendix entry with
// tag 'b' and a recording, and 503 points to book 9, which has no Book row. The largest Image ts
// is on 502, not on the last row, so a maximum can't be mistaken for the newest insert.
const char* const kCatalogue =
    "insert into Book(id,name,booktype,ts,oid,mt) values(1,'晨星',0,330000001,1,0);"
    "insert into Image(id,bookid,n,key,no,mt,a,gid,bid,ts,fs,rp) values"
    "(501,1,'一','一',1,'',0,0,0,334000000,10,NULL),"
    "(502,1,'附二','附二',2,'b',1,0,0,334000002,10,'/rec/f2b.m4a'),"
    "(503,9,'无本','无本',3,'',0,0,0,1,10,'/rec/3.m4a');";
} // namespace

class ScoreEntriesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scoreByIdFillsTheBookName();
    void filePathsAreWrittenByIdentity();
    void recordedScoresInOrder();
    void largestValues_data();
    void largestValues();
    void deleteBookRemovesItsRowsOnly();
    void offlineTexts();
};

void ScoreEntriesTest::scoreByIdFillsTheBookName()
{
    TestEnvironment env;
    TestBookStore bookStore;
    env.loadPrefs();
    QVERIFY(LibraryTest::makeCatalogue(QString::fromUtf8(kCatalogue)));
    // The book name comes from the loaded books, so the reload has to run before scoreById().
    QCoro::waitFor(bookStore->reload());
    const SongPtr song = QCoro::waitFor(bookStore->scoreById(502));
    QVERIFY(song);
    QCOMPARE(song->bookName.value_or(QString()), QStringLiteral("晨星"));
    QVERIFY(song->isAddendum);
    QVERIFY(song->hasRecording);
    const SongPtr orphan = QCoro::waitFor(bookStore->scoreById(503));
    QVERIFY(orphan);
    QVERIFY(!orphan->bookName.has_value()); // its book is not loaded
    // An id without a row gives a null pointer, not an empty song.
    QVERIFY(!QCoro::waitFor(bookStore->scoreById(999)));
}

void ScoreEntriesTest::filePathsAreWrittenByIdentity()
{
    TestEnvironment env;
    env.loadPrefs();
    QVERIFY(LibraryTest::makeCatalogue(QString::fromUtf8(kCatalogue)));
    auto song = SongPtr::create();
    // No id is set on this song. The row is found by what identifies the score: book 1, number 2,
    // tag 'b' and the appendix flag, which together fit row 502. Name and key differ from the
    // stored '附二' and are values to write, not part of the match.
    song->bookId = 1;
    song->no = 2;
    song->multiTag = QStringLiteral("b");
    song->isAddendum = true;
    song->name = QStringLiteral("附二新");
    song->key = QStringLiteral("附二新");
    song->recordingPath = QStringLiteral("/rec/new.m4a");
    song->songPath = QStringLiteral("/songs/f2b.mp3");
    QCoro::waitFor(saveScoreFilePaths(song));
    QueryResult row = LibraryTest::query(booksPath(), QStringLiteral("select * from Image where id=502"));
    QCOMPARE(row.firstRow().value("n").toString(), QStringLiteral("附二新"));
    QCOMPARE(row.firstRow().value("rp").toString(), QStringLiteral("/rec/new.m4a"));
    QCOMPARE(row.firstRow().value("gp").toString(), QStringLiteral("/songs/f2b.mp3"));
    // The song was given no picture path, so the column must stay NULL instead of receiving some
    // text.
    QVERIFY(row.firstRow().value("ip").isNull());

    // Clearing must leave NULL in the column; an empty string would fail the isNull() check below.
    QCoro::waitFor(clearRecordingPath(song));
    row = LibraryTest::query(booksPath(), QStringLiteral("select * from Image where id=502"));
    QVERIFY(row.firstRow().value("rp").isNull());

    // The same number without the appendix flag is another score: no row, nothing written.
    song->isAddendum = false;
    song->name = QStringLiteral("不该写");
    QCoro::waitFor(saveScoreFilePaths(song));
    QCOMPARE(
        LibraryTest::query(booksPath(), QStringLiteral("select * from Image where n='不该写'")).rows.size(),
        0);
    // Still three rows: a save that matches nothing must not insert a new one either.
    QCOMPARE(LibraryTest::query(booksPath(), QStringLiteral("select * from Image")).rows.size(), 3);
}

void ScoreEntriesTest::recordedScoresInOrder()
{
    TestEnvironment env;
    TestBookStore bookStore;
    env.loadPrefs();
    // 501 now has an empty path where it had NULL before. Both mean that there is no recording, so
    // only 502 and 503 may be returned.
    QVERIFY(LibraryTest::makeCatalogue(QString::fromUtf8(kCatalogue) +
                                       QStringLiteral("update Image set rp='' where id=501;")));
    QCoro::waitFor(bookStore->reload());
    const QList<SongPtr> recorded = QCoro::waitFor(bookStore->recordedScores());
    QCOMPARE(recorded.size(), 2);
    QCOMPARE(recorded.at(0)->id, 502);
    QCOMPARE(recorded.at(0)->bookName.value_or(QString()), QStringLiteral("晨星"));
    // The entry of the book that is not loaded is still listed, after the one of book 1.
    QCOMPARE(recorded.at(1)->id, 503);
}

// Each row gives a script for the catalogue and the three maxima expected from it. The two
// timestamps are independent: with a book but no entries the book stamp is 7 while the image stamp
// stays 0.
void ScoreEntriesTest::largestValues_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<qint64>("bookId");
    QTest::addColumn<qint64>("bookStamp");
    QTest::addColumn<qint64>("imageStamp");
    QTest::newRow("empty tables read as 0") << QString() << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("books without entries")
        << "insert into Book(id,name,booktype,ts,oid,mt) values(300,'a',0,7,1,0);" << qint64(300) << qint64(7)
        << qint64(0);
    QTest::newRow("the catalogue") << QString::fromUtf8(kCatalogue) << qint64(1) << qint64(330000001)
                                   << qint64(334000002);
}

void ScoreEntriesTest::largestValues()
{
    QFETCH(QString, rows);
    QFETCH(qint64, bookId);
    QFETCH(qint64, bookStamp);
    QFETCH(qint64, imageStamp);
    TestEnvironment env;
    env.loadPrefs();
    QVERIFY(LibraryTest::makeCatalogue(rows));
    // Drops what the setup logged, so that the last check sees only lines from the two reads.
    env.logLines.clear();
    QCOMPARE(QCoro::waitFor(maxBookId()), bookId);
    const CatalogueTimestamps stamps = QCoro::waitFor(maxCatalogueTimestamps());
    QCOMPARE(stamps.book, bookStamp);
    QCOMPARE(stamps.image, imageStamp);
    QVERIFY2(env.logLines.isEmpty(), qPrintable(env.logLines.join("\n"))); // an empty table is no error
}

void ScoreEntriesTest::deleteBookRemovesItsRowsOnly()
{
    TestEnvironment env;
    env.loadPrefs();
    // Book 9 is added so that one book is left over. Deleting book 1 must take its entries 501 and
    // 502 with it and keep book 9 together with entry 503.
    QVERIFY(LibraryTest::makeCatalogue(
        QString::fromUtf8(kCatalogue) +
        QStringLiteral("insert into Book(id,name,booktype,ts,oid,mt) values(9,'九',0,1,2,0);")));
    QCoro::waitFor(deleteBook(1));
    QCOMPARE(LibraryTest::query(booksPath(), QStringLiteral("select id from Book")).rows.size(), 1);
    const QueryResult left = LibraryTest::query(booksPath(), QStringLiteral("select id from Image"));
    QCOMPARE(left.rows.size(), 1);
    QCOMPARE(left.firstRow().value("id").toLongLong(), 503);
}

void ScoreEntriesTest::offlineTexts()
{
    TestEnvironment env;
    env.loadPrefs();
    QVERIFY(LibraryTest::makeOffline(QStringLiteral(
        "insert into description values(501, '<p>说明<br><font color=\"red\">注</font></p>');")));
    // The stored mark-up has to come back unchanged, including the quotes and the line break tag.
    QCOMPARE(QCoro::waitFor(loadScoreDescription(501)),
             QStringLiteral("<p>说明<br><font color=\"red\">注</font></p>"));
    QCOMPARE(QCoro::waitFor(loadScoreDescription(7)), QString());
    QCOMPARE(QCoro::waitFor(loadLrc(7)), QString());

    // A second save for the same id replaces the text. Had it added a row, the count below would
    // be 2 and the reader could return either text.
    QCoro::waitFor(saveLrc(7, QStringLiteral("[00:01.00]第一")));
    QCoro::waitFor(saveLrc(7, QStringLiteral("[00:01.00]第二")));
    QCOMPARE(QCoro::waitFor(loadLrc(7)), QStringLiteral("[00:01.00]第二"));
    QCOMPARE(LibraryTest::query(offlineDatabasePath(), QStringLiteral("select * from lrc")).rows.size(), 1);

    QCoro::waitFor(saveSongWords(501, QStringLiteral("一行\n二行")));
    // The id 501 has a description but no words at first, so the first save creates the row and
    // this one overwrites it.
    QCoro::waitFor(saveSongWords(501, QStringLiteral("新词")));
    const QueryResult words =
        LibraryTest::query(offlineDatabasePath(), QStringLiteral("select * from words"));
    QCOMPARE(words.rows.size(), 1);
    QCOMPARE(words.firstRow().value("content").toString(), QStringLiteral("新词"));

    // Without the file's tables every reader gives "" and the failure is only logged.
    QVERIFY(QFile::remove(offlineDatabasePath()));
    QCOMPARE(QCoro::waitFor(loadLrc(7)), QString());
    QVERIFY(env.logLines.join('\n').contains(QStringLiteral("no such table: lrc")));
}

QTEST_GUILESS_MAIN(ScoreEntriesTest)
#include "tst_score_entries.moc"
