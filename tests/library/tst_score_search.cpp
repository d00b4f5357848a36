/*
 * Checks the search from the typed term to the ordered hits: splitting the term, keeping the
 * history, marking hits in HTML, and searching by key and by lyrics. The lyric search is the
 * largest part. Its results with the full-text indexes, its results without them and a plain LIKE
 * query must all agree, and the query plans show that the indexes are really used. The databases
 * are rebuilt for each test that needs them from the three scripts below, while the book list is
 * shared state that init() empties. Key searches load that list first.
 */
#include "app/core/preference_keys.h"
#include "app/library/offline_texts.h"
#include "app/library/score_search.h"
#include "app/library/short_words_index.h"
#include "app/library/song_book_list.h"
#include "tests/library/library_test_support.h"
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
                               "(303,2,'三','三',13,'',0,0,1,1,1),(304,3,'四','四',14,'',0,0,0,1,1),"
                               "(305,1,'五','五',15,'',0,0,0,1,1),(306,3,'六','六',16,'',0,0,0,1,1),"
                               "(307,1,'七','七',17,'',0,0,0,1,1),(308,3,'八','八',18,'',0,0,0,1,1);";
const char* const kPersonal = "insert into Book(BookId,IsFavorite,OrderIndex,ts) values(1,0,5,1),(2,1,99,1);";
// The expected id lists below depend on these texts, so a changed character can change several
// rows. 301 holds a real percent sign and underscore, 302 has 灯 and 光明 apart, 305 is a single
// character, 307 breaks 恩典 across two lines, and 308 starts with a character that takes two UTF-16
// units in a QString.
const char* const kWords = "insert into words(id,content) values"
                           "(301,'家中灯光明亮\nHallelujah 100% sure_thing'),"
                           "(302,'灯下静候 光明 hallelujah'),"
                           "(303,'灯光明亮照我心 50 percent'),"
                           "(304,'星空下我抬头 sure thing'),"
                           "(305,'主'),"
                           "(306,'Amen主恩典'),"
                           "(307,'恩\n典 主啊'),"
                           "(308,'\U00020000字在末尾');";

// Keeps the order of the hits, for the tests where that order is part of the result.
QList<qint64> ids(const QList<SongPtr>& songs)
{
    QList<qint64> list;
    for (const SongPtr& song : songs)
        list.append(song->id);
    return list;
}

// For comparisons with likeMatches(), which orders by id while the search orders by book and other
// criteria.
QList<qint64> sortedIds(const QList<SongPtr>& songs)
{
    QList<qint64> list = ids(songs);
    std::sort(list.begin(), list.end());
    return list;
}

// Takes the offline database back to a state without indexes, so that the search has to fall back
// to reading the texts. The triggers are dropped by name because SQLite keeps a trigger on another
// table when the table it writes to is dropped; a later write would then fail on the missing
// table.
void dropWordsIndex()
{
    auto db = Database::open(offlineDatabasePath());
    for (const QString table : {"words_index", "words_short_index"}) {
        QVERIFY(db && db->execute(QStringLiteral("drop table %1;"
                                                 "drop trigger %1_before_insert;"
                                                 "drop trigger %1_insert;"
                                                 "drop trigger %1_delete;"
                                                 "drop trigger %1_update;")
                                      .arg(table)));
    }
}

// offline.db as the app leaves it after its start: the shipped tables with both indexes.
bool makeIndexedOffline()
{
    if (!LibraryTest::makeOffline(QString::fromUtf8(kWords)))
        return false;
    // The texts are stored before this call, so the short words index has to cover rows that
    // existed before it and not just later writes.
    auto db = Database::open(offlineDatabasePath());
    return db && QCoro::waitFor(ensureShortWordsIndex(*db));
}

// The stored words that hold every word, as the plain LIKE conditions of the lyric search find
// them, without any index.
QList<qint64> likeMatches(const QStringList& words)
{
    // There must be at least one word: with an empty list the statement would have a "where"
    // without a condition.
    QStringList conditions;
    QVariantList parameters;
    for (const QString& word : words) {
        conditions.append(QStringLiteral("content like ?"));
        // The word is bound as it is, with no escaping, so % and _ inside it work as wildcards.
        // For example 50%cent becomes %50%cent% and finds "50 percent". The search under test is
        // expected to treat them the same way.
        parameters.append(QLatin1Char('%') + word + QLatin1Char('%'));
    }
    const auto result =
        LibraryTest::query(offlineDatabasePath(),
                           QStringLiteral("select id from words where ") +
                               conditions.join(QStringLiteral(" and ")) + QStringLiteral(" order by id"),
                           parameters);
    QList<qint64> list;
    for (const ResultRow& row : result.rows)
        list.append(row.value(QStringLiteral("id")).toLongLong());
    return list;
}

bool indexIsConsistent(const QString& table)
{
    auto db = Database::open(offlineDatabasePath());
    // This insert stores no row. A full-text table takes a value written to the column of its own
    // name as a command, and the statement fails if the check finds the index damaged.
    return db && db->execute(QStringLiteral("insert into %1(%1) values('integrity-check')").arg(table));
}
} // namespace

class ScoreSearchTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so books loaded
    // by one case can't fill in names or change the hits of the next.
    void init() { bookList().clear(); }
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
    void shortWordsAreLookedUpInTheIndex_data();
    void shortWordsAreLookedUpInTheIndex();
    void rewrittenWordsAreFoundByTheirNewText();
    void lyricSearchOrderAndBook();
};

// The ideographic space U+3000 separates words just as the ASCII one does. Blanks at either end or
// in a row must not produce empty words, and a term of blanks alone gives an empty list.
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

// The history is one string with each term in angle brackets, newest first. A repeated term is
// moved instead of added: 恩典 goes from second to first place, and 主 and 光 keep their order behind
// it.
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

// Here the history goes through the stored preference, once per search. The terms run from 词0 to
// 词29 and the list keeps 22, so the newest is 词29 and the oldest left is 词8, since 29 - 8 + 1 =
// 22.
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
    // A "\r\n" pair counts as one line break and gives one <br/>, the same as the lone "\n" at the
    // end.
    QTest::newRow("line breaks and a hit")
        << QStringLiteral("恩典\r\n够用\n") << QStringList{QStringLiteral("恩典")}
        << open + QStringLiteral("恩典") + close + QStringLiteral("<br/>够用<br/>");
    // The opening tag itself contains "font". Marking one word after the other would find it in
    // the tag put around "red" and break the mark-up, so hits may only be taken from the original
    // text.
    QTest::newRow("the word font does not hit the mark-up")
        << QStringLiteral("red font") << QStringList{QStringLiteral("red"), QStringLiteral("font")}
        << open + QStringLiteral("red") + close + QStringLiteral(" ") + open + QStringLiteral("font") + close;
    // Words are compared with the text before it is escaped. Otherwise < would no longer be found
    // once it is &lt;, and the word & would also hit the ampersand of that entity.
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

// A bookId of 0 searches all books, and filter is the number that keySearch() casts to
// SearchFilter. The expected lists are in result order.
void ScoreSearchTest::keySearch_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<qint64>("bookId");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QList<qint64>>("expected");
    // Key length decides before the book: 204 belongs to book 1 but comes after 203 of book 3,
    // because its key has four characters and the others have three. 207 has the shortest key of
    // all and is still left out, as its book 9 does not exist.
    QTest::newRow("followed first, books without a row last, shortest key first")
        << QStringList{QStringLiteral("恩典")} << qint64(0) << 0 << QList<qint64>{202, 201, 203, 204};
    // Every word must occur, but the words need not touch: 恩典长长 has 典 between 恩 and 长.
    QTest::newRow("two words") << QStringList{QStringLiteral("恩"), QStringLiteral("长")} << qint64(0) << 0
                               << QList<qint64>{204};
    QTest::newRow("a quote never breaks the statement")
        << QStringList{QStringLiteral("'s")} << qint64(0) << 0 << QList<qint64>{205};
    // The stored key is 你的爱, so the other written form of the pronoun in the search word has to be
    // treated as 你.
    QTest::newRow("祢 finds 你") << QStringList{QStringLiteral("祢的")} << qint64(0) << 0
                                 << QList<qint64>{206};
    // Of the four entries with 恩典 in existing books, only 202 has a gid other than 0; in the next
    // row only 203 has a bid other than 0.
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
    env.loadPrefs();
    QVERIFY(LibraryTest::makeCatalogue(QString::fromUtf8(kCatalogue)));
    QVERIFY(LibraryTest::makePersonal(QString::fromUtf8(kPersonal)));
    // The key search gives back entries of loaded books, so without this call there would be
    // nothing to compare.
    QCoro::waitFor(reloadSongBooks());
    const auto songs = QCoro::waitFor(searchScoresByKey(bookId, words, static_cast<SearchFilter>(filter)));
    QCOMPARE(ids(songs), expected);
    // Each hit must carry the name of its loaded book, so entries of book 9 may not appear here.
    for (const SongPtr& song : songs)
        QCOMPARE(song->bookName.value_or(QString()), findBookById(song->bookId)->name);
}

void ScoreSearchTest::keySearchWithoutWordsRunsNothing()
{
    TestEnvironment env;
    env.loadPrefs();
    QVERIFY(LibraryTest::makeCatalogue(QString::fromUtf8(kCatalogue)));
    QVERIFY(LibraryTest::makePersonal());
    QCoro::waitFor(reloadSongBooks());
    env.logLines.clear();
    // The words are passed in directly, without splitSearchTerm(), so the search has to discard
    // blank ones itself. An empty word turned into a LIKE pattern would be %% and match every key.
    QVERIFY(
        QCoro::waitFor(searchScoresByKey(0, {QStringLiteral(" "), QString()}, SearchFilter::none)).isEmpty());
    QVERIFY2(env.logLines.isEmpty(), qPrintable(env.logLines.join("\n")));
}

// Each row is a list of words and the entries whose text holds all of them. Words of three or more
// characters and shorter ones are looked up in different indexes, so both kinds appear alone and
// combined, along with wildcards, quotes and characters outside the basic plane.
void ScoreSearchTest::lyricIndexMatchesThePlainScan_data()
{
    QTest::addColumn<QStringList>("words");
    // Rewrites the words of 304 first, as the words editor does.
    QTest::addColumn<QString>("rewrite");
    QTest::addColumn<QList<qint64>>("expected");
    const QString none;
    // 302 contains 灯 and 光明 too, but not next to each other, so it is a hit for the two short
    // words in the next row and not for this one.
    QTest::newRow("long word") << QStringList{QStringLiteral("灯光明")} << none << QList<qint64>{301, 303};
    QTest::newRow("short words only")
        << QStringList{QStringLiteral("灯"), QStringLiteral("光明")} << none << QList<qint64>{301, 302, 303};
    QTest::newRow("long and short") << QStringList{QStringLiteral("灯光明"), QStringLiteral("心")} << none
                                    << QList<qint64>{303};
    QTest::newRow("ASCII case") << QStringList{QStringLiteral("HALLELUJAH")} << none
                                << QList<qint64>{301, 302};
    QTest::newRow("percent is a wildcard")
        << QStringList{QStringLiteral("50%cent")} << none << QList<qint64>{303};
    QTest::newRow("underscore is a wildcard")
        << QStringList{QStringLiteral("sure_thing")} << none << QList<qint64>{301, 304};
    // A double quote delimits a phrase in a full-text query. It must be searched for as text, and
    // as no stored text has one, the result is empty and not an error.
    QTest::newRow("a quote in the phrase")
        << QStringList{QStringLiteral("\"灯光明")} << none << QList<qint64>{};
    QTest::newRow("one character") << QStringList{QStringLiteral("灯")} << none
                                   << QList<qint64>{301, 302, 303};
    // 305 has no second character, so an index that knew only pairs would miss it.
    QTest::newRow("one character that is the whole text")
        << QStringList{QStringLiteral("主")} << none << QList<qint64>{305, 306, 307};
    QTest::newRow("two characters") << QStringList{QStringLiteral("光明")} << none
                                    << QList<qint64>{301, 302, 303};
    QTest::newRow("two characters split by a line break are no hit")
        << QStringList{QStringLiteral("恩典")} << none << QList<qint64>{306};
    QTest::newRow("two characters that end the text")
        << QStringList{QStringLiteral("末尾")} << none << QList<qint64>{308};
    // This is one character but two units in a QString. Counting units would take it for a
    // two-character word; with 字 after it, in the next row, it would even pass for a long one.
    QTest::newRow("a character outside the basic plane")
        << QStringList{QStringLiteral("\U00020000")} << none << QList<qint64>{308};
    QTest::newRow("a pair with a character outside the basic plane")
        << QStringList{QStringLiteral("\U00020000字")} << none << QList<qint64>{308};
    QTest::newRow("ASCII letter and CJK character")
        << QStringList{QStringLiteral("N主")} << none << QList<qint64>{306};
    QTest::newRow("short CJK and ASCII words")
        << QStringList{QStringLiteral("主"), QStringLiteral("amen")} << none << QList<qint64>{306};
    QTest::newRow("one ASCII letter in any case")
        << QStringList{QStringLiteral("H")} << none << QList<qint64>{301, 302, 304};
    QTest::newRow("two ASCII letters inside a word")
        << QStringList{QStringLiteral("Lu")} << none << QList<qint64>{301, 302};
    // The % also matches nothing, so this asks for a 0 anywhere. 303 is a hit through its "50"
    // although it has no percent sign.
    QTest::newRow("a digit and a percent sign")
        << QStringList{QStringLiteral("0%")} << none << QList<qint64>{301, 303};
    QTest::newRow("a percent sign alone")
        << QStringList{QStringLiteral("%")} << none << QList<qint64>{301, 302, 303, 304, 305, 306, 307, 308};
    // The underscore needs one more character after the e, and a blank counts: 304 matches through
    // the "e " in "sure thing".
    QTest::newRow("a letter and an underscore")
        << QStringList{QStringLiteral("e_")} << none << QList<qint64>{301, 302, 303, 304, 306};
    QTest::newRow("an underscore alone")
        << QStringList{QStringLiteral("_")} << none << QList<qint64>{301, 302, 303, 304, 305, 306, 307, 308};
    QTest::newRow("a quote as a short word") << QStringList{QStringLiteral("\"")} << none << QList<qint64>{};
    // 304 contained 星 before the rewrite. The old characters must leave the index with the old
    // text, or the search would return a row that no longer holds the word.
    QTest::newRow("a rewritten text loses its old characters")
        << QStringList{QStringLiteral("星")} << QStringLiteral("新写的歌词") << QList<qint64>{};
    QTest::newRow("a rewritten text is found by its new characters")
        << QStringList{QStringLiteral("歌词")} << QStringLiteral("新写的歌词") << QList<qint64>{304};
}

// Compares three ways to the same answer. The plain LIKE query goes first and checks the expected
// list itself, then the search runs with both indexes, and after they are dropped it runs once
// more over the texts.
void ScoreSearchTest::lyricIndexMatchesThePlainScan()
{
    QFETCH(QStringList, words);
    QFETCH(QString, rewrite);
    QFETCH(QList<qint64>, expected);
    TestEnvironment env;
    env.loadPrefs();
    QVERIFY(LibraryTest::makeCatalogue(QString::fromUtf8(kCatalogue)));
    QVERIFY(LibraryTest::makePersonal(QString::fromUtf8(kPersonal)));
    QVERIFY(makeIndexedOffline());
    QCoro::waitFor(reloadSongBooks());
    env.logLines.clear();
    // The indexes exist by now, so this save tests that they follow a later write. It has to come
    // before all three searches.
    if (!rewrite.isEmpty())
        QCoro::waitFor(saveSongWords(304, rewrite));
    QCOMPARE(likeMatches(words), expected);
    const auto indexed = QCoro::waitFor(searchSongWords(0, words, SearchFilter::none));
    QCOMPARE(sortedIds(indexed), expected);
    dropWordsIndex();
    const auto scanned = QCoro::waitFor(searchSongWords(0, words, SearchFilter::none));
    QCOMPARE(sortedIds(scanned), expected);
    // Searching without the index tables is a normal case, so the fall-back must not leave an
    // error in the log.
    QVERIFY2(env.logLines.isEmpty(), qPrintable(env.logLines.join("\n")));
}

// Equal results don't show whether an index was used, so these rows name the index that the query
// plan has to mention. An empty name means that a full pass is expected.
void ScoreSearchTest::shortWordsAreLookedUpInTheIndex_data()
{
    QTest::addColumn<QStringList>("words");
    // The index the search starts from; none when it must read every entry.
    QTest::addColumn<QString>("index");
    const QString shortWords = QString::fromLatin1(kShortWordsIndexTable);
    QTest::newRow("two words of two and one characters")
        << QStringList{QStringLiteral("恩典"), QStringLiteral("主")} << shortWords;
    QTest::newRow("one character") << QStringList{QStringLiteral("灯")} << shortWords;
    QTest::newRow("one ASCII letter") << QStringList{QStringLiteral("h")} << shortWords;
    // The long word alone picks the index here; 心 is then checked on the few rows it leaves.
    QTest::newRow("a long and a short word") << QStringList{QStringLiteral("灯光明"), QStringLiteral("心")}
                                             << QString::fromLatin1(kWordsIndexTable);
    // A lone % holds no character that could be looked up, so even with both indexes present every
    // entry is read.
    QTest::newRow("a wildcard alone") << QStringList{QStringLiteral("%")} << QString();
}

void ScoreSearchTest::shortWordsAreLookedUpInTheIndex()
{
    QFETCH(QStringList, words);
    QFETCH(QString, index);
    TestEnvironment env;
    env.loadPrefs();
    QVERIFY(LibraryTest::makeCatalogue(QString::fromUtf8(kCatalogue)));
    QVERIFY(LibraryTest::makePersonal(QString::fromUtf8(kPersonal)));
    QVERIFY(makeIndexedOffline());
    auto db = Database::open(offlineDatabasePath());
    QVERIFY(db);
    const QVariantList books{databaseFilePath(QLatin1String(kBooksDatabase))};
    const QVariantList personal{databaseFilePath(QLatin1String(kPersonalDatabase))};
    // The statement joins tables of three database files, so the other two are attached to this
    // connection under the names db and db2. The paths are bound as values, which keeps quotes in
    // a folder name from breaking the statement.
    QVERIFY(db->execute(QStringLiteral("ATTACH DATABASE ? AS 'db'"), books));
    QVERIFY(db->execute(QStringLiteral("ATTACH DATABASE ? AS 'db2'"), personal));
    // Asks SQLite how it would run the statement, without running it. The same parameters are
    // bound as in a real search, and the steps come back in order, with the outermost loop first.
    auto planOf = [&db](const SearchStatement& statement) {
        QStringList steps;
        const auto plan =
            db->rawQuery(QStringLiteral("explain query plan ") + statement.sql, statement.parameters);
        for (const ResultRow& row : plan.rows)
            steps.append(row.value(QStringLiteral("detail")).toString());
        return steps;
    };
    // The outermost loop tells a look-up from a pass over every entry.
    const QStringList scan = planOf(lyricSearchStatement(0, words, SearchFilter::none, {}));
    QVERIFY2(scan.value(0).startsWith(QLatin1String("SCAN ")), qPrintable(scan.join(QStringLiteral("; "))));
    const QStringList steps = planOf(lyricSearchStatement(0, words, SearchFilter::none, {true, true}));
    const QString shown = steps.join(QStringLiteral("; "));
    if (index.isEmpty()) {
        QVERIFY2(steps.value(0).startsWith(QLatin1String("SCAN ")), qPrintable(shown));
        return;
    }
    // SEARCH means that the outer rows are fetched by key, here from the ids that the index
    // delivers, instead of being read one after the other.
    QVERIFY2(steps.value(0).startsWith(QLatin1String("SEARCH ")), qPrintable(shown));
    // The whole step is compared in SQLite's own wording, so a library that words its plans
    // differently fails here even if the index is used.
    QVERIFY2(steps.contains(QStringLiteral("SCAN %1 VIRTUAL TABLE INDEX 0:M1").arg(index)),
             qPrintable(shown));
    // A long word's few rows are checked by LIKE alone, without a short word's list beside them.
    if (index == QLatin1String(kWordsIndexTable))
        QVERIFY2(!shown.contains(QLatin1String(kShortWordsIndexTable)), qPrintable(shown));
}

void ScoreSearchTest::rewrittenWordsAreFoundByTheirNewText()
{
    TestEnvironment env;
    env.loadPrefs();
    QVERIFY(LibraryTest::makeCatalogue(QString::fromUtf8(kCatalogue)));
    QVERIFY(LibraryTest::makePersonal());
    QVERIFY(makeIndexedOffline());
    QCoro::waitFor(reloadSongBooks());
    // Replaces the text of an entry that both indexes already know. The searches below use a long
    // and a short word of the new text, then a long and a short word of the old one, so each index
    // is tested for adding and for removing.
    QCoro::waitFor(saveSongWords(304, QStringLiteral("新写的歌词在这里")));
    QCOMPARE(ids(QCoro::waitFor(searchSongWords(0, {QStringLiteral("新写的")}, SearchFilter::none))),
             QList<qint64>{304});
    QVERIFY(QCoro::waitFor(searchSongWords(0, {QStringLiteral("星空下")}, SearchFilter::none)).isEmpty());
    QCOMPARE(ids(QCoro::waitFor(searchSongWords(0, {QStringLiteral("这里")}, SearchFilter::none))),
             QList<qint64>{304});
    QVERIFY(QCoro::waitFor(searchSongWords(0, {QStringLiteral("抬")}, SearchFilter::none)).isEmpty());
    QCOMPARE(QCoro::waitFor(readSongWordsOffline(304)), QStringLiteral("新写的歌词在这里"));
    // An id without words reads as an empty string.
    QCOMPARE(QCoro::waitFor(readSongWordsOffline(999)), QString());
    // The indexes stay consistent with their content table.
    QVERIFY(indexIsConsistent(QStringLiteral("words_index")));
    QVERIFY(indexIsConsistent(QStringLiteral("words_short_index")));
}

void ScoreSearchTest::lyricSearchOrderAndBook()
{
    TestEnvironment env;
    env.loadPrefs();
    QVERIFY(LibraryTest::makeCatalogue(QString::fromUtf8(kCatalogue)));
    QVERIFY(LibraryTest::makePersonal(QString::fromUtf8(kPersonal)));
    // No short words index is built here, so the one-character search below has to give the right
    // order without it.
    QVERIFY(LibraryTest::makeOffline(QString::fromUtf8(kWords)));
    // Rows of books that are not loaded are kept by the lyric search.
    const auto songs = QCoro::waitFor(searchSongWords(0, {QStringLiteral("灯")}, SearchFilter::none));
    QCOMPARE(songs.first()->id, qint64(303)); // the followed book first
    // No reloadSongBooks() has run in this test, so the name has to be filled without a loaded
    // book list.
    QCOMPARE(songs.first()->bookName.value_or(QString()), QStringLiteral("晚祷"));
    // Both limits apply together: book 1 leaves 301 and 302, and of these only 301 has a gid other
    // than 0.
    QCOMPARE(ids(QCoro::waitFor(searchSongWords(1, {QStringLiteral("灯")}, SearchFilter::withSong))),
             QList<qint64>{301});
}

// The main function without a GUI still creates a QCoreApplication, whose event handling
// QCoro::waitFor needs to finish the coroutines. The tests therefore run without a display.
QTEST_GUILESS_MAIN(ScoreSearchTest)
#include "tst_score_search.moc"
