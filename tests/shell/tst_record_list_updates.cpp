/*
 * Checks that a list model takes over a new list by reporting the span of rows that differs, so
 * that a view keeps its place. The table test needs no view: it compares the result of
 * updateRecords with signal counts and the texts afterwards. The scroll test runs the same call
 * with a shown view on top. Entries are matched by key alone, which lets the text of a matching
 * row change without the row counting as replaced.
 */
#include "app/widgets/record_list_model.h"
#include "app/widgets/record_list_view.h"
#include "tests/support/record_list_rows.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {
struct Entry
{
    int key = 0;
    QString text;
};

// The suffix changes the text but not the key, giving entries that are the same row with new
// content.
QList<Entry> entries(const QList<int>& keys, const QString& suffix = QString())
{
    QList<Entry> out;
    for (int key : keys)
        out.append(Entry{key, QString::number(key) + suffix});
    return out;
}

// Both ends are included: range(1, 3) is 1, 2, 3. An end below the start gives an empty list.
QList<int> range(int from, int to)
{
    QList<int> out;
    for (int i = from; i <= to; ++i)
        out.append(i);
    return out;
}

bool sameKey(const Entry& a, const Entry& b)
{
    return a.key == b.key;
}
} // namespace

// A new list handed to a model as a change of the rows that differ, never as a reset.
class TestRecordListUpdates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aNewListChangesOnlyTheRowsThatDiffer_data();
    void aNewListChangesOnlyTheRowsThatDiffer();
    void aRowMovedToTheFrontLeavesTheScrollWhereItWas();
};

// The numbers follow from the rows that agree at both ends of the two lists. With 1 to 6 becoming
// 1, 2, 4, 5, 6, two agree in front and three at the back, so first is 2, removed is 6 - 2 - 3 = 1
// and inserted is 5 - 2 - 3 = 0.
void TestRecordListUpdates::aNewListChangesOnlyTheRowsThatDiffer_data()
{
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("inserted");
    QTest::addColumn<bool>("moved");
    QTest::newRow("the same rows") << range(1, 6) << range(1, 6) << 6 << 0 << 0 << false;
    QTest::newRow("one row gone from the middle")
        << range(1, 6) << QList<int>{1, 2, 4, 5, 6} << 2 << 1 << 0 << false;
    QTest::newRow("a new row in front")
        << range(1, 6) << QList<int>{0, 1, 2, 3, 4, 5, 6} << 0 << 0 << 1 << false;
    // For a move, removed and inserted both give the length of the span that changed. Only 5 and 6
    // keep their place here, so the span is four rows long although a single row travelled.
    QTest::newRow("a row moved to the front")
        << range(1, 6) << QList<int>{4, 1, 2, 3, 5, 6} << 0 << 4 << 4 << true;
    QTest::newRow("a row moved down") << range(1, 6) << QList<int>{1, 3, 4, 5, 2, 6} << 1 << 4 << 4 << true;
    QTest::newRow("another list") << range(1, 6) << range(11, 13) << 0 << 6 << 3 << false;
    QTest::newRow("from nothing") << QList<int>{} << range(1, 3) << 0 << 0 << 3 << false;
    QTest::newRow("to nothing") << range(1, 3) << QList<int>{} << 0 << 3 << 0 << false;
}

void TestRecordListUpdates::aNewListChangesOnlyTheRowsThatDiffer()
{
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, after);
    QFETCH(int, first);
    QFETCH(int, removed);
    QFETCH(int, inserted);
    QFETCH(bool, moved);
    RecordListModel<Entry> model([](const Entry& e) { return e.text; });
    model.setRecords(entries(before));
    // The spies are created after the first setRecords, so whatever it signals is not counted.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy insertions(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
    // Every new text ends in an apostrophe, so even the row set with identical keys has new
    // content to bring in.
    const auto update = model.updateRecords(entries(after, QStringLiteral("'")), sameKey);
    QCOMPARE(update.first, first);
    QCOMPARE(update.removed, removed);
    QCOMPARE(update.inserted, inserted);
    QCOMPARE(update.moved, moved);
    QCOMPARE(resets.count(), 0);
    // A move is reported as one rowsMoved and nothing else. Without a move, a removal and an
    // insertion each give one signal, and only if they cover at least one row.
    QCOMPARE(moves.count(), moved ? 1 : 0);
    QCOMPARE(removals.count(), !moved && removed > 0 ? 1 : 0);
    QCOMPARE(insertions.count(), !moved && inserted > 0 ? 1 : 0);
    // Rows that stayed carry the new records too.
    QStringList expected;
    for (int key : after)
        expected.append(QString::number(key) + QLatin1Char('\''));
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.append(model.index(row).data().toString());
    QCOMPARE(texts, expected);
}

void TestRecordListUpdates::aRowMovedToTheFrontLeavesTheScrollWhereItWas()
{
    RecordListModel<Entry> model([](const Entry& e) { return e.text; });
    model.setRecords(entries(range(1, 5000)));
    RecordListView view;
    view.setItemDelegate(new RecordRowDelegate(40, &view));
    view.setModel(&model);
    view.resize(300, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The scroll range may be worked out after the window appears. A value set earlier would be
    // cut down to the old maximum.
    QTRY_VERIFY(view.verticalScrollBar()->maximum() > 0);
    view.verticalScrollBar()->setValue(40 * 3000);
    QCoreApplication::processEvents();
    // Row 3990 goes to the front: every row above the viewport moves with the rest, none is lost
    // on the way, so the scroll bar is never pulled back.
    QList<int> keys = range(1, 5000);
    // Keys begin at 1, so row 3990 holds key 3991, the text looked for at the end. The row lies
    // below the viewport, which shows about ten rows from row 3000 on.
    keys.move(3990, 0);
    // Rows 0 to 3990 differ. Taking them out and putting them back would leave 1009 rows for a
    // moment, about 40,000 pixels, and the scroll position of 120,000 would be cut down to that.
    model.updateRecords(entries(keys), sameKey);
    QCoreApplication::processEvents();
    QCOMPARE(view.verticalScrollBar()->value(), 40 * 3000);
    QCOMPARE(RecordListRows::texts(&view).constFirst(), QStringLiteral("3991"));
}

// The view is a widget, so this file needs the main that creates a full application, not the one
// without a GUI.
QTEST_MAIN(TestRecordListUpdates)
#include "tst_record_list_updates.moc"
