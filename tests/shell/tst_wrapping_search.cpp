/*
 * Checks the search for the next matching index in either direction, with and without wrapping
 * round the ends. Each row spells the entries as a string, so an index in the string is an index
 * in the list, and -1 means nothing was found.
 */
#include "app/core/wrapping_search.h"

#include <QTest>

class WrappingSearchTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void findsTheNextMatch_data();
    void findsTheNextMatch();
};

void WrappingSearchTest::findsTheNextMatch_data()
{
    QTest::addColumn<QString>("entries"); // 'x' marks an entry that matches
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("found");
    // The start matches too but is passed over, since the search begins one step beyond it: 1
    // fails, 2 is found.
    QTest::newRow("the next match ahead") << "x.x.x" << 0 << true << true << 2;
    QTest::newRow("past the end it goes round to the start") << "x...." << 2 << true << true << 0;
    QTest::newRow("back past the start it goes round to the end") << "....x" << 1 << false << true << 4;
    QTest::newRow("back, the nearest before") << "xx.x." << 3 << false << true << 1;
    // With wrapping the start is tried last: 3, 4, 0, 1 and then 2 itself.
    QTest::newRow("only the current matches: found again") << "..x.." << 2 << true << true << 2;
    QTest::newRow("only the current matches, going back") << "..x.." << 2 << false << true << 2;
    QTest::newRow("nothing matches") << "....." << 2 << true << true << -1;
    QTest::newRow("without wrapping it stops at the end") << "x...." << 2 << true << false << -1;
    QTest::newRow("without wrapping it stops at the start") << "....x" << 1 << false << false << -1;
    // The start 0 is already out of range here, so the predicate must not be called at all.
    QTest::newRow("no entries") << "" << 0 << true << true << -1;
}

void WrappingSearchTest::findsTheNextMatch()
{
    QFETCH(QString, entries);
    QFETCH(int, from);
    QFETCH(bool, forward);
    QFETCH(bool, wrap);
    QFETCH(int, found);
    // QString::at needs a valid index, so the search may only pass values from 0 to size - 1.
    const auto matches = [&entries](int k) { return entries.at(k) == QLatin1Char('x'); };
    QCOMPARE(nextIndexWrapping(int(entries.size()), from, forward, wrap, matches), found);
}

QTEST_GUILESS_MAIN(WrappingSearchTest)
#include "tst_wrapping_search.moc"
