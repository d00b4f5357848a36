/*
 * Drives a list view with simulated mouse input and checks what it reports, how much it paints and
 * whether it keeps its scroll position. Each test builds a Rig, which joins a model, a view and a
 * counting delegate and shows the window. It then waits for the window to be exposed, since rows
 * have no place to be pressed or painted before that. Rows are numbered from 0 but entries from 1,
 * so row 40 shows number 41.
 */
#include "app/widgets/record_list_model.h"
#include "app/widgets/record_list_view.h"
#include "tests/support/record_list_rows.h"

#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {
struct Entry
{
    int no = 0;
    QString title;
};

using EntryModel = RecordListModel<Entry>;

QList<Entry> entries(int count)
{
    QList<Entry> out;
    out.reserve(count);
    for (int i = 1; i <= count; ++i)
        out.append(Entry{i, QStringLiteral("第%1首").arg(i)});
    return out;
}

// Counts the rows that are painted. The counter is mutable because paint is const, and the
// inherited constructor takes the row height first and then the parent.
class CountingDelegate : public RecordRowDelegate
{
public:
    using RecordRowDelegate::RecordRowDelegate;
    mutable int painted = 0;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++painted;
        painter->drawText(option.rect, index.data().toString());
    }
};

// The order of the members matters: the view is declared after the model and is therefore
// destroyed first, while the model it points to still exists. The delegate needs the finished view
// as its parent, and the view deletes it.
struct Rig
{
    EntryModel model{[](const Entry& e) { return QString::number(e.no) + QLatin1Char(' ') + e.title; }};
    RecordListView view;
    CountingDelegate* delegate = new CountingDelegate(48, &view);

    explicit Rig(int count)
    {
        model.setRecords(entries(count));
        view.setItemDelegate(delegate);
        view.setModel(&model);
        view.resize(400, 600);
        view.show();
    }
};
} // namespace

class TestRecordLists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aTapNamesItsRowAndAPressHeldOrARightClickAsksForTheMenu();
    void aTapThatReplacesTheRowsReadsNothingOfTheOldOnes();
    void fiftyThousandRowsPaintOnlyWhatShows();
    void aChangedOrRemovedRowLeavesTheScrollWhereItWas();
};

void TestRecordLists::aTapNamesItsRowAndAPressHeldOrARightClickAsksForTheMenu()
{
    Rig rig(30);
    QVERIFY(QTest::qWaitForWindowExposed(&rig.view));
    QSignalSpy taps(&rig.view, &RecordListView::rowTapped);
    QSignalSpy menus(&rig.view, &RecordListView::rowMenuRequested);

    // The point is relative to the row, not to the view. Row 2 starts at 2 * 48 = 96, so the press
    // lands at height 101 in the list, yet the signal reports (10, 5).
    QVERIFY(RecordListRows::tap(&rig.view, 2, QPoint(10, 5)));
    QCOMPARE(taps.count(), 1);
    QCOMPARE(taps.at(0).at(0).toInt(), 2);
    QCOMPARE(taps.at(0).at(1).toPoint(), QPoint(10, 5));

    QVERIFY(RecordListRows::longPress(&rig.view, 4));
    // Still one tap: letting go after a long press must not count as a tap too.
    QCOMPARE(taps.count(), 1);
    QCOMPARE(menus.count(), 1);
    QCOMPARE(menus.at(0).at(0).toInt(), 4);

    // A press that moves away is neither a tap nor a long press.
    const QRect row = rig.view.rowRect(1);
    QTest::mousePress(rig.view.viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    // Built by hand so that the left button is marked as held during the move. 30 pixels down from
    // the middle of a 48-pixel row is already in the next row.
    QMouseEvent move(QEvent::MouseMove, QPointF(row.center() + QPoint(0, 30)), QPointF(), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rig.view.viewport(), &move);
    // Leaves time for a long press to fire if the move had not called it off. The release is back
    // on the starting row, so returning there must not revive the tap either.
    QTest::qWait(700);
    QTest::mouseRelease(rig.view.viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QCOMPARE(taps.count(), 1);
    QCOMPARE(menus.count(), 1);

    // A right click reaches a widget as a context menu event. It asks for the same menu as a long
    // press, with no waiting.
    QContextMenuEvent right(QContextMenuEvent::Mouse, rig.view.rowRect(3).center(),
                            rig.view.viewport()->mapToGlobal(rig.view.rowRect(3).center()));
    QApplication::sendEvent(rig.view.viewport(), &right);
    QCOMPARE(menus.count(), 2);
    QCOMPARE(menus.at(1).at(0).toInt(), 3);
}

void TestRecordLists::aTapThatReplacesTheRowsReadsNothingOfTheOldOnes()
{
    Rig rig(50);
    QVERIFY(QTest::qWaitForWindowExposed(&rig.view));
    QString tapped;
    QObject::connect(&rig.view, &RecordListView::rowTapped, &rig.view, [&](int row, const QPoint&) {
        // The title is read before setRecords replaces the entries. Once the handler returns, the
        // view is still finishing the tap with a row number, 40, that the three new rows no longer
        // contain.
        tapped = rig.model.record(row).title;
        rig.model.setRecords(entries(3));
    });
    QVERIFY(RecordListRows::tap(&rig.view, 40));
    QCOMPARE(tapped, QStringLiteral("第41首"));
    QCOMPARE(rig.model.rowCount(), 3);
    // A second tap shows that the view works on the new rows and holds no press over from the old
    // ones.
    QVERIFY(RecordListRows::tap(&rig.view, 1));
    QCOMPARE(tapped, QStringLiteral("第2首"));
}

void TestRecordLists::fiftyThousandRowsPaintOnlyWhatShows()
{
    Rig rig(50000);
    QVERIFY(QTest::qWaitForWindowExposed(&rig.view));
    // Exposure can come before the first painting, so the counter is waited for.
    QTRY_VERIFY(rig.delegate->painted > 0);
    // 600 pixels of 48-pixel rows: a screen and the row cut at its foot, painted once or twice.
    QVERIFY2(rig.delegate->painted <= 3 * (600 / 48 + 2), qPrintable(QString::number(rig.delegate->painted)));
    // The range covers all rows at full height, 50000 * 48 = 2,400,000 pixels less one viewport,
    // although only a few rows have been painted.
    QCOMPARE(rig.view.verticalScrollBar()->maximum(), 50000 * 48 - rig.view.viewport()->height());
    QCOMPARE(RecordListRows::shownRows(&rig.view).constFirst(), 0);
}

void TestRecordLists::aChangedOrRemovedRowLeavesTheScrollWhereItWas()
{
    Rig rig(5000);
    QVERIFY(QTest::qWaitForWindowExposed(&rig.view));
    rig.view.verticalScrollBar()->setValue(48 * 3000);
    QCoreApplication::processEvents();
    const int shownFirst = RecordListRows::shownRows(&rig.view).constFirst();
    QCOMPARE(shownFirst, 3000);

    // Row 3002 is in view, two below the first one shown, so the change has to be drawn without
    // the list being laid out from the top again.
    rig.model.setRecord(3002, Entry{3003, QStringLiteral("已改")});
    QCoreApplication::processEvents();
    QCOMPARE(rig.view.verticalScrollBar()->value(), 48 * 3000);
    QVERIFY(RecordListRows::texts(&rig.view).at(3002).endsWith(QStringLiteral("已改")));

    // Row 4000 is below the viewport. Its removal shortens the list at the far end, so neither the
    // scroll value nor the first row shown may change.
    rig.model.removeRecord(4000);
    QCoreApplication::processEvents();
    QCOMPARE(rig.view.verticalScrollBar()->value(), 48 * 3000);
    QCOMPARE(RecordListRows::shownRows(&rig.view).constFirst(), 3000);
    QCOMPARE(rig.model.rowCount(), 4999);
}

QTEST_MAIN(TestRecordLists)
#include "tst_record_lists.moc"
