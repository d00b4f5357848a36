/*
 * Tests the number pad at three levels: mouse clicks and key presses on the view, direct presses
 * on the controller, and the whole pad opened as a bottom sheet. Digits build up an entry, and a
 * jump looks the entry up in a made-up song book and either hands the score to a callback and asks
 * to close, opens a chooser, or leaves a toast. The ids in the book encode number and kind, so a
 * single id tells which score was found.
 */
#include "app/viewer/number_pad_controller.h"
#include "app/viewer/ui/number_pad_view.h"
#include "app/widgets/sheet_overlay.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/scripted_sheets.h"
#include "tests/support/test_environment.h"
#include "tests/viewer/viewer_fakes.h"

#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {
// Scores 1 to 300, 12 split into 12a and 12b, and the appendix 1 to 7.
SongBookPtr makeHymnal()
{
    // Ids are 1000 plus the number in the main part and 5000 plus the number in the appendix.
    // Number 12 has the ids 1012 and 2012.
    auto book = SongBookPtr::create(1, QStringLiteral("赞美诗"), 0);
    for (int no = 1; no <= 300; ++no) {
        if (no == 12) {
            makeScore(book, 1012, 12, QStringLiteral("a"), false, QStringLiteral("主啊"));
            makeScore(book, 2012, 12, QStringLiteral("b"), false, QStringLiteral("主啊，我来"));
        } else if (no != 7) {
            // Number 7 gets no main score although it lies within the range. Together with the
            // appendix's 7 this lets the tests tell a missing number from one that is too large,
            // and the main part from the appendix.
            makeScore(book, 1000 + no, no);
        }
    }
    for (int no = 1; no <= 7; ++no)
        makeScore(book, 5000 + no, no, QString(), true);
    return book;
}
} // namespace

class NumberPadTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void presses_data();
    void presses();
    void variantsOpenTheChooser();
    void keysPressTheirButtons_data();
    void keysPressTheirButtons();
    void opensAsAModalSheetAlongTheBottom();
};

void NumberPadTest::presses_data()
{
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("toast");
    // A shownId of 0 means that the callback received no score.
    QTest::addColumn<qint64>("shownId");
    // 30 is accepted, but a further 1 would make 301, above 300. The digit is refused as it is
    // pressed, so the entry stays "30" and no jump is needed for the toast.
    QTest::newRow("a number above the largest is refused") << QStringList{"3", "0", "1"} << "30"
                                                           << "赞美诗最大序号为300" << qint64(0);
    // The leading zero stays in the entry but does not count in the lookup: "05" finds number 5,
    // id 1005.
    QTest::newRow("05 shows 5") << QStringList{"0", "5", "跳转"} << "05"
                                << "" << qint64(1005);
    QTest::newRow("delete drops the last digit") << QStringList{"4", "2", "删除", "跳转"} << "4"
                                                 << "" << qint64(1004);
    QTest::newRow("delete on nothing") << QStringList{"删除"} << ""
                                       << "" << qint64(0);
    QTest::newRow("jump with no digits") << QStringList{"跳转"} << ""
                                         << "请输入数字序号." << qint64(0);
    QTest::newRow("a number without a score") << QStringList{"7", "跳转"} << "7"
                                              << "您选的诗歌不存在,请重新选择." << qint64(0);
    QTest::newRow("appendix mode finds the appendix 7") << QStringList{"附录", "7", "跳转"} << "7"
                                                        << "" << qint64(5007);
    // 8 would be fine in the main part, yet the appendix ends at 7, so even the first digit is
    // refused and the entry stays empty.
    QTest::newRow("appendix mode has its own largest") << QStringList{"附录", "8"} << ""
                                                       << "赞美诗附录最大序号为7" << qint64(0);
}

void NumberPadTest::presses()
{
    QFETCH(QStringList, labels);
    QFETCH(QString, entry);
    QFETCH(QString, toast);
    QFETCH(qint64, shownId);
    TestEnvironment env;
    RecordedToasts toasts;
    SongPtr shown;
    // The buttons of the pad the user sees, pressed by their labels.
    QWidget host;
    auto* pad = new NumberPadController(makeHymnal(), [&shown](const SongPtr& song) { shown = song; });
    auto* view = new NumberPadView(pad, &host);
    view->show();
    QSignalSpy closes(pad, &NumberPadController::closeRequested);
    for (const QString& label : labels) {
        // The appendix button is reached through its own accessor; the other labels go through the
        // lookup by text.
        QPushButton* button = label == QStringLiteral("附录") ? view->appendixButton() : view->button(label);
        QVERIFY2(button, qPrintable(label));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QCOMPARE(pad->numberText(), entry);
    // value(0) gives an empty string when no toast was recorded, so rows with an empty toast also
    // prove that none appeared.
    QCOMPARE(toasts.texts().value(0), toast);
    QCOMPARE(shown ? shown->id : 0, shownId);
    // The sheet closes once a score is shown, and stays while something is wrong.
    QCOMPARE(closes.size(), shownId ? 1 : 0);
}

void NumberPadTest::variantsOpenTheChooser()
{
    TestEnvironment env;
    RecordedToasts toasts;
    ScriptedSheets sheets;
    SongPtr shown;
    NumberPadController pad(makeHymnal(), [&shown](const SongPtr& song) { shown = song; });
    QSignalSpy closes(&pad, &NumberPadController::closeRequested);
    pad.press(PadAction::digit, 1);
    pad.press(PadAction::digit, 2);
    pad.press(PadAction::jump);
    // With two scores under 12 the pad asks to close at the jump itself, before a variant is
    // chosen, and the callback has to wait for the choice.
    QCOMPARE(closes.size(), 1);
    QVERIFY(!shown);
    QCOMPARE(sheets.last()->title, QStringLiteral("选择"));
    QCOMPARE(sheets.last()->actionLabels,
             (QStringList{QStringLiteral("主啊"), QStringLiteral("主啊，我来")}));
    // The index follows the order of the labels, so 1 picks the second variant, id 2012.
    sheets.last()->onSelect(1);
    QVERIFY(shown);
    QCOMPARE(shown->id, qint64(2012));
}

void NumberPadTest::keysPressTheirButtons_data()
{
    QTest::addColumn<QList<int>>("keys");
    // When true, every key of the row is sent with the keypad modifier, which must make no
    // difference to the digits.
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<QString>("entry");
    QTest::newRow("main-row digits") << QList<int>{Qt::Key_2, Qt::Key_5} << false << "25";
    QTest::newRow("keypad digits") << QList<int>{Qt::Key_2, Qt::Key_5} << true << "25";
    QTest::newRow("backspace deletes") << QList<int>{Qt::Key_2, Qt::Key_5, Qt::Key_Backspace} << false << "2";
    QTest::newRow("delete deletes") << QList<int>{Qt::Key_2, Qt::Key_Delete} << false << "";
    QTest::newRow("letters are ignored") << QList<int>{Qt::Key_A, Qt::Key_3} << false << "3";
}

void NumberPadTest::keysPressTheirButtons()
{
    QFETCH(QList<int>, keys);
    QFETCH(bool, keypad);
    QFETCH(QString, entry);
    TestEnvironment env;
    QWidget host;
    // An empty callback is enough, because no row contains a key that jumps.
    auto* pad = new NumberPadController(makeHymnal(), {});
    auto* view = new NumberPadView(pad, &host);
    view->show();
    for (int key : keys)
        QTest::keyClick(view, Qt::Key(key), keypad ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(view->entryText(), entry);
    QVERIFY(view->appendixButton());
    QCOMPARE(view->size(), QSize(NumberPadView::kWidth, NumberPadView::kHeight));
    // Enter jumps: the sheet closes when the number has a score.
    bool shown = false;
    // A second pad is used so that the entry left by the row's keys cannot mix with the 9 typed
    // here.
    auto* jumping = new NumberPadController(makeHymnal(), [&shown](const SongPtr&) { shown = true; });
    auto* second = new NumberPadView(jumping, &host);
    second->show();
    QTest::keyClick(second, Qt::Key_9);
    QTest::keyClick(second, Qt::Key_Return);
    QVERIFY(shown);
}

void NumberPadTest::opensAsAModalSheetAlongTheBottom()
{
    TestEnvironment env;
    QWidget root;
    // The height of 260 is chosen below the pad's own height, to force the scrolling checked
    // further down.
    root.resize(800, 260);
    setAppRootWidget(&root);
    // A failed QVERIFY returns from the function at once, so the global root is reset by a guard.
    // The guard is declared after root and therefore runs before root is destroyed.
    auto cleanup = qScopeGuard([]() { setAppRootWidget(nullptr); });
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    auto* pad = new NumberPadController(makeHymnal(), {});
    // The QPointer turns null when the view is deleted, which is how the end of the test sees that
    // the sheet is gone.
    QPointer<NumberPadView> view = NumberPadView::openSheet(pad, &root);
    SheetOverlay* layer = SheetOverlay::of(view);
    QVERIFY(layer);
    QCOMPARE(layer->placement(), SheetOverlay::Placement::bottom);
    // 302 wide, centred on the bottom edge; a window lower than the pad scrolls it.
    QTRY_COMPARE(view->geometry(), layer->restingGeometry());
    const QRect rest = layer->restingGeometry();
    QCOMPARE(rest.width(), NumberPadView::kWidth);
    QCOMPARE(rest.center().x(), layer->rect().center().x());
    QCOMPARE(rest.bottom(), layer->rect().bottom());
    QCOMPARE(rest.height(), 260);
    auto* scroll = view->findChild<QScrollArea*>(QStringLiteral("numberPadScroll"));
    QVERIFY(scroll);
    // The scroll range is the part of the pad that does not fit: its full height less the 260
    // visible pixels.
    QCOMPARE(scroll->verticalScrollBar()->maximum(), NumberPadView::kHeight - 260);
    // The keys reach the pad, and "关闭" ends the sheet with its layer.
    QTest::keyClick(view, Qt::Key_4);
    QCOMPARE(view->entryText(), QStringLiteral("4"));
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("pad_close")), Qt::LeftButton);
    // The deletion may come some time after the click, hence the polling check.
    QTRY_VERIFY(view.isNull());
    QVERIFY(SheetOverlay::stackOf(&root).isEmpty());
}

QTEST_MAIN(NumberPadTest)
#include "tst_number_pad.moc"
