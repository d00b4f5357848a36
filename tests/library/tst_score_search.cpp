#include "app/core/preference_keys.h"
#include "app/library/offline_texts.h"
#include "app/library/score_search.h"
#include "app/library/song_book_store.h"
#include "tests/library/library_test_support.h"
#include "tests/support/test_book_store.h"
#include "tests/support/test_environment.h"

#include <QTest>
#include <algorithm>

namespace {
// Book 2 is followed, book 1 has a personal row without the flag, book 3 has none; the keys of
// 201..203 have the same length, so the book order decides.
const char* const kCatalogue = "insert into Book(id,name,booktype,ts,oid,mt) "
                               "values(1,'晨星',0,5,1,0),(2,'晚祷',0,5,2,0),(3,'无行',1,5,3,0);"
                               "insert into Image(id,bookid,n,key,no,mt,a,gid,bid,ts,fs) values"
                               "(201,1,'恩典一','恩典一',1,'',0,0,0,1,1),"
                               "(202,2,'恩典二','恩典二',1,'',0,3,0,1,1),"
                               "(203,3,'恩典三','恩典三',1,'',0,0,4,1,1),"
                               "(204,1,'恩典长长','恩典长长',2,'',0,0,0,1,1),"
                               "(205,1,'主''s 道','主''s道',3,'',0,0,0,1,1),"
                               "(206,2,'你的爱','你的爱',2,'',0,0,0,1,1),"
                               "(207,9,'恩典','恩典',1,'',0,0,0,1,1),"
                               "(301,1,'一','一',11,'',0,1,0,1,1),(302,1,'二','二',12,'',0,0,0,1,1),"
                               "(303,2,'三','三',13,'',0,0,1,1,1),(304,3,'四','四',14,'',0,0,0,1,1);";
const char* const kPersonal = "insert into Book(BookId,IsFavorite,OrderIndex,ts) values(1,0,5,1),(2,1,99,1);";
const char* const kWords = "insert into words(id,content) values"
                           "(301,'家中灯光明亮\nHallelujah 100% sure_thing'),"
                           "(302,'灯下静候 光明 hallelujah'),"
                           "(303,'灯光明亮照我心 50 percent'),"
                           "(304,'星空下我抬头 sure thing');";

QList<qint64> ids(const QList<SongPtr>& songs)
{
    QList<qint64> list;
    for (const SongPtr& song : songs)
        list.append(song->id);
    return list;
}

QList<qint64> sortedIds(const QList<SongPtr>& songs)
{
    QList<qint64> list = ids(songs);
    std::sort(list.begin(), list.end());
    return list;
}

void dropWordsIndex()
{
    auto db = Database::open(offlineDatabasePath());
    QVERIFY(db && db->execute(QStringLiteral("drop table words_index;"
                                             "drop trigger words_index_before_insert;"
                                             "drop trigger words_index_insert;"
                                             "drop trigger words_index_delete;"
                                             "drop trigger words_index_update;")));
}
} // namespace

class ScoreSearchTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void termSplitting_data();
    void termSplitting();
    void history_data();
    void history();
    void thirtySearchesKeepTwentyTwo();
    void hitMarking_data();
    void hitMarking();
    void keySearch_data();
    void keySearch();
    void keySearchWithoutWordsRunsNothing();
    void lyricIndexMatchesThePlainScan_data();
    void lyricIndexMatchesThePlainScan();
    void rewrittenWordsAreFoundByTheirNewText();
    void lyricSearchOrderAndBook();
};

void ScoreSearchTest::termSplitting_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("ideographic and ASCII blanks")
        << QStringLiteral("\u3000主\u3000恩典 ") << QStringList{QStringLiteral("主"), QStringLiteral("恩典")};
    QTest::newRow("runs of blanks") << QStringLiteral("a   b") << QStringList{"a", "b"};
    QTest::newRow("only blanks") << QStringLiteral(" \u3000 ") << QStringList{};
}

void ScoreSearchTest::termSplitting()
{
    QFETCH(QString, term);
    QFETCH(QStringList, words);
    QCOMPARE(splitSearchTerm(term), words);
}

void ScoreSearchTest::history_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("after");
    QTest::newRow("first search") << QString() << QStringLiteral("恩典") << QStringLiteral("<恩典>");
    QTest::newRow("newest first") << QStringLiteral("<恩典>") << QStringLiteral("主")
                                  << QStringLiteral("<主><恩典>");
    QTest::newRow("again moves to the front")
        << QStringLiteral("<主><恩典><光>") << QStringLiteral("恩典") << QStringLiteral("<恩典><主><光>");
    QTest::newRow("blank term changes nothing")
        << QStringLiteral("<主>") << QStringLiteral("  ") << QStringLiteral("<主>");
}

void ScoreSearchTest::history()
{
    QFETCH(QString, before);
    QFETCH(QString, term);
    QFETCH(QString, after);
    QCOMPARE(addToSearchHistory(before, term), after);
}

void ScoreSearchTest::thirtySearchesKeepTwentyTwo()
{
    TestEnvironment env;
    env.loadPrefs();
    for (int i = 0; i < 30; ++i)
        saveSearchHistory(QStringLiteral("词%1").arg(i));
    const QStringList terms = searchHistoryTerms(PrefKeys::SearchHistory.get());
    QCOMPARE(terms.size(), 22);
    QCOMPARE(terms.first(), QStringLiteral("词29"));
    QCOMPARE(terms.last(), QStringLiteral("词8"));
}

void ScoreSearchTest::hitMarking_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("html");
    const QString open = QStringLiteral("<font color=\"#ff0000\">");
    const QString close = QStringLiteral("</font>");
    QTest::newRow("line breaks and a hit")
        << QStringLiteral("恩典\r\n够用\n") << QStringList{QStringLiteral("恩典")}
        << open + QStringLiteral("恩典") + close + QStringLiteral("<br/>够用<br/>");
    QTest::newRow("the word font does not hit the mark-up")
        << QStringLiteral("red font") << QStringList{QStringLiteral("red"), QStringLiteral("font")}
        << open + QStringLiteral("red") + close + QStringLiteral(" ") + open + QStringLiteral("font") + close;
    QTest::newRow("angle brackets and ampersands stay text")
        << QStringLiteral("a<b & c") << QStringList{QStringLiteral("<"), QStringLiteral("&")}
        << QStringLiteral("a") + open + QStringLiteral("&lt;") + close + QStringLiteral("b ") + open +
               QStringLiteral("&amp;") + close + QStringLiteral(" c");
    QTest::newRow("service mark-up is escaped")
        << QStringLiteral("<b>主</b>") << QStringList{QStringLiteral("主")}
        << QStringLiteral("&lt;b&gt;") + open + QStringLiteral("主") + close + QStringLiteral("&lt;/b&gt;");
}

void ScoreSearchTest::hitMarking()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QFETCH(QString, html);
    QCOMPARE(markSearchHits(text, words), html);
}

void ScoreSearchTest::keySearch_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<qint64>("bookId");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QList<qint64>>("expected");
    QTest::newRow("followed first, books without a row last, shortest key first")
        << QStringList{QStringLiteral("恩典")} << qint64(0) << 0 << QList<qint64>{202, 201, 203, 204};
    QTest::newRow("two words") << QStringList{QStringLiteral("恩"), QStringLiteral("长")} << qint64(0) << 0
                               << QList<qint64>{204};
    QTest::newRow("a quote never breaks the statement")
        << QStringList{QStringLiteral("'s")} << qint64(0) << 0 << QList<qint64>{205};
    QTest::newRow("祢 finds 你") << QStringList{QStringLiteral("祢的")} << qint64(0) << 0
                                 << QList<qint64>{206};
    QTest::newRow("with a song") << QStringList{QStringLiteral("恩典")} << qint64(0) << 1
                                 << QList<qint64>{202};
    QTest::newRow("with an accompaniment")
        << QStringList{QStringLiteral("恩典")} << qint64(0) << 2 << QList<qint64>{203};
    QTest::newRow("one book") << QStringList{QStringLiteral("恩典")} << qint64(1) << 0
                              << QList<qint64>{201, 204};
}

void ScoreSearchTest::keySearch()
{
    QFETCH(QStringList, words);
    QFETCH(qint64, bookId);
    QFETCH(int, filter);
    QFETCH(QList<qint64>, expected);
    TestEnvironment env;
    TestBookStore bookStore;
    env.loadPrefs();
    QVERIFY(LibraryTest::makeCatalogue(QString::fromUtf8(kCatalogue)));
    QVERIFY(LibraryTest::makePersonal(QString::fromUtf8(kPersonal)));
    QCoro::waitFor(bookStore->reload());
    const auto songs = QCoro::waitFor(searchScoresByKey(bookId, words, static_cast<SearchFilter>(filter)));
    QCOMPARE(ids(songs), expected);
    for (const SongPtr& song : songs)
        QCOMPARE(song->bookName.value_or(QString()), bookStore->bookById(song->bookId)->name);
}

void ScoreSearchTest::keySearchWithoutWordsRunsNothing()
{
    TestEnvironment env;
    TestBookStore bookStore;
    env.loadPrefs();
    QVERIFY(LibraryTest::makeCatalogue(QString::fromUtf8(kCatalogue)));
    QVERIFY(LibraryTest::makePersonal());
    QCoro::waitFor(bookStore->reload());
    env.logLines.clear();
    QVERIFY(
        QCoro::waitFor(searchScoresByKey(0, {QStringLiteral(" "), QString()}, SearchFilter::none)).isEmpty());
    QVERIFY2(env.logLines.isEmpty(), qPrintable(env.logLines.join("\n")));
}

void ScoreSearchTest::lyricIndexMatchesThePlainScan_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QList<qint64>>("expected");
    QTest::newRow("long word") << QStringList{QStringLiteral("灯光明")} << QList<qint64>{301, 303};
    QTest::newRow("short words only")
        << QStringList{QStringLiteral("灯"), QStringLiteral("光明")} << QList<qint64>{301, 302, 303};
    QTest::newRow("long and short") << QStringList{QStringLiteral("灯光明"), QStringLiteral("心")}
                                    << QList<qint64>{303};
    QTest::newRow("ASCII case") << QStringList{QStringLiteral("HALLELUJAH")} << QList<qint64>{301, 302};
    QTest::newRow("percent is a wildcard") << QStringList{QStringLiteral("50%cent")} << QList<qint64>{303};
    QTest::newRow("underscore is a wildcard")
        << QStringList{QStringLiteral("sure_thing")} << QList<qint64>{301, 304};
    QTest::newRow("a quote in the phrase") << QStringList{QStringLiteral("\"灯光明")} << QList<qint64>{};
}

void ScoreSearchTest::lyricIndexMatchesThePlainScan()
{
    QFETCH(QStringList, words);
    QFETCH(QList<qint64>, expected);
    TestEnvironment env;
    TestBookStore bookStore;
    env.loadPrefs();
    QVERIFY(LibraryTest::makeCatalogue(QString::fromUtf8(kCatalogue)));
    QVERIFY(LibraryTest::makePersonal(QString::fromUtf8(kPersonal)));
    QVERIFY(LibraryTest::makeOffline(QString::fromUtf8(kWords)));
    QCoro::waitFor(bookStore->reload());
    const auto indexed = QCoro::waitFor(searchSongWords(0, words, SearchFilter::none));
    QCOMPARE(sortedIds(indexed), expected);
    dropWordsIndex();
    const auto scanned = QCoro::waitFor(searchSongWords(0, words, SearchFilter::none));
    QCOMPARE(sortedIds(scanned), expected);
}

void ScoreSearchTest::rewrittenWordsAreFoundByTheirNewText()
{
    TestEnvironment env;
    TestBookStore bookStore;
    env.loadPrefs();
    QVERIFY(LibraryTest::makeCatalogue(QString::fromUtf8(kCatalogue)));
    QVERIFY(LibraryTest::makePersonal());
    QVERIFY(LibraryTest::makeOffline(QString::fromUtf8(kWords)));
    QCoro::waitFor(bookStore->reload());
    QCoro::waitFor(saveSongWords(304, QStringLiteral("新写的歌词在这里")));
    QCOMPARE(ids(QCoro::waitFor(searchSongWords(0, {QStringLiteral("新写的")}, SearchFilter::none))),
             QList<qint64>{304});
    QVERIFY(QCoro::waitFor(searchSongWords(0, {QStringLiteral("星空下")}, SearchFilter::none)).isEmpty());
    QCOMPARE(QCoro::waitFor(readSongWordsOffline(304)), QStringLiteral("新写的歌词在这里"));
    QCOMPARE(QCoro::waitFor(readSongWordsOffline(999)), QString());
    // The index stays consistent with its content table.
    auto db = Database::open(offlineDatabasePath());
    QVERIFY(db->execute(QStringLiteral("insert into words_index(words_index) values('integrity-check')")));
}

void ScoreSearchTest::lyricSearchOrderAndBook()
{
    TestEnvironment env;
    env.loadPrefs();
    QVERIFY(LibraryTest::makeCatalogue(QString::fromUtf8(kCatalogue)));
    QVERIFY(LibraryTest::makePersonal(QString::fromUtf8(kPersonal)));
    QVERIFY(LibraryTest::makeOffline(QString::fromUtf8(kWords)));
    // Rows of books that are not loaded are kept by the lyric search.
    const auto songs = QCoro::waitFor(searchSongWords(0, {QStringLiteral("灯")}, SearchFilter::none));
    QCOMPARE(songs.first()->id, qint64(303)); // the followed book first
    QCOMPARE(songs.first()->bookName.value_or(QString()), QStringLiteral("晚祷"));
    QCOMPARE(ids(QCoro::waitFor(searchSongWords(1, {QStringLiteral("灯")}, SearchFilter::withSong))),
             QList<qint64>{301});
}

QTEST_GUILESS_MAIN(ScoreSearchTest)
#include "tst_score_search.moc"
