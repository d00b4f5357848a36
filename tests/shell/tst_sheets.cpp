/*
 * Tests bottom sheets inside a real 800 by 700 window: their size and position, how buttons and
 * keys close them, and how they share the window with a toast and the widgets beneath. init
 * installs the widget services on that window, after which sheets come either from the SheetPanels
 * service or straight from showBottomSheetPanel. A sheet is a BottomSheetPanel that sits in a
 * SheetOverlay, and the overlays of one window form a stack. Closing reports a result, "ok" or
 * "cancel", before the panel is deleted, so tests hold panels in a QPointer and wait for the rest.
 */
#include "app/core/preference_keys.h"
#include "app/core/sheet_service.h"
#include "app/platform/plugin_registrar.h"
#include "app/shell/data_move.h"
#include "app/shell/widget_services.h"
#include "app/widgets/bottom_sheet_panel.h"
#include "app/widgets/sheet_overlay.h"
#include "app/widgets/sheet_panels.h"
#include "tests/support/data_tree.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_environment.h"
#include "tests/support/widget_stacking.h"

#include "app/core/toast_util.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <stdexcept>

namespace {
// The marker text keeps a panel without a title label apart from one whose title is empty.
QString titleOf(QWidget* panel)
{
    auto* label = panel->findChild<QLabel*>(QStringLiteral("sheetTitle"));
    return label ? label->text() : QStringLiteral("<no title>");
}

// Gives null when the panel has no such button. Most callers use the result directly, so a renamed
// button ends the run and not just one check.
QPushButton* button(QWidget* panel, const QString& name)
{
    return panel->findChild<QPushButton*>(name);
}

// Wraps a plain value in the task type that the asynchronous callbacks must return. It awaits
// nothing, so the task is already finished when the caller gets it.
QCoro::Task<bool> answer(bool value)
{
    co_return value;
}
} // namespace

class SheetsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void listPickerHeight_data();
    void listPickerHeight();
    void listPickerRowPicksAndCloses();
    void contentHeightBelowCapIsExact();
    void actionAnswerDecidesClosing_data();
    void actionAnswerDecidesClosing();
    void closeRunsCallbackThenCancels();
    void throwingActionLeavesPanelOpen();
    void confirmSheetDefaults();
    void messageSheetRendersHtml();
    void messageLinksOpenOnlyWebPages();
    void textInputClearIcon();
    void textInputConfirms();
    void sheetsStackInTheWindowBeneathTheToast();
    void sheetsFollowTheWindowSize();
    void sheetTakesTheInputMeantForThePageBeneath();
    void dismissClosesTheTopSheetOnly_data();
    void dismissClosesTheTopSheetOnly();
    void answerAwaitsTheClosing();
    void dataMoveCountsOnItsSheet();

private:
    // The cast is unchecked and holds only because init has installed the widget services; it must
    // not be used before that.
    SheetPanels* sheets() const { return static_cast<SheetPanels*>(SheetService::instance()); }
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<QWidget> m_window;
};

// The window size is part of the expected numbers: 700 gives the sheet cap of 680 (minus 20) and
// the message cap of 550 (minus 150). If the window is not exposed, init fails and the test
// function is skipped. The services are installed last because they need the window.
void SheetsTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_window = std::make_unique<QWidget>();
    m_window->resize(800, 700);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    WidgetServices::install(m_window.get());
}

// The window goes first and takes its child widgets along while the environment they were using
// still exists.
void SheetsTest::cleanup()
{
    m_window.reset();
    m_env.reset();
}

// An uncapped sheet is 50 per row plus 90 for the rest: 1 row gives 140, 3 give 240, 11 give 640.
// Twelve would need 690, over the cap of 680, so 11 is the last count that fits. Thirty rows are
// cut to 680 and must scroll.
void SheetsTest::listPickerHeight_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("expectedHeight");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("3 items") << 3 << 240 << false;
    QTest::newRow("one item") << 1 << 140 << false;
    QTest::newRow("just under the cap") << 11 << 640 << false;
    QTest::newRow("above the window height minus 20") << 30 << 680 << true;
}

void SheetsTest::listPickerHeight()
{
    QFETCH(int, items);
    QFETCH(int, expectedHeight);
    QFETCH(bool, scrolls);
    QStringList texts;
    for (int i = 0; i < items; ++i)
        texts << QStringLiteral("歌本%1").arg(i);
    sheets()->showListPickerSheet(texts, QStringLiteral("选择"), {});
    BottomSheetPanel* panel = sheets()->lastPanel();
    QVERIFY(panel);
    QCOMPARE(panel->width(), 280);
    QCOMPARE(panel->height(), expectedHeight);
    QCOMPARE(titleOf(panel), QStringLiteral("选择"));
    // Rows are 50 apart: 49 to tap and a line of 1, none under the last.
    auto* first = panel->findChild<QPushButton*>(QStringLiteral("pickerRow0"));
    QVERIFY(first);
    QCOMPARE(first->height(), 49);
    if (items > 1) {
        auto* second = panel->findChild<QPushButton*>(QStringLiteral("pickerRow1"));
        QCOMPARE(second->y() - first->y(), 50);
    }
    // The scroll bar has a range above zero only when the rows are taller than the space they get,
    // which is how the test tells a cut sheet from an exact one.
    auto* scroll = qobject_cast<QScrollArea*>(panel->content());
    QVERIFY(scroll);
    QCOMPARE(scroll->verticalScrollBar()->maximum() > 0, scrolls);
    panel->pressClose();
}

void SheetsTest::listPickerRowPicksAndCloses()
{
    QList<int> picked;
    sheets()->showListPickerSheet({"a", "b", "c"}, QStringLiteral("t"), [&](int i) { picked << i; });
    // Held in a QPointer because the panel may be deleted while it closes; the wait below accepts
    // a panel that is gone or merely hidden.
    QPointer<BottomSheetPanel> panel = sheets()->lastPanel();
    QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("pickerRow2")), Qt::LeftButton);
    // Checked with no wait, so the callback has to run during the click itself and not after the
    // sheet has slid away. The index counts from 0.
    QCOMPARE(picked, QList<int>({2}));
    QVERIFY(waitUntil([&]() { return panel.isNull() || !panel->isVisible(); }));
}

void SheetsTest::contentHeightBelowCapIsExact()
{
    auto* content = new QLabel(QStringLiteral("x"));
    BottomSheetOptions options;
    // The same 90 around the content as in the list picker: 120 becomes 210.
    options.contentHeight = 120;
    options.width = 360;
    auto* panel = showBottomSheetPanel(content, QStringLiteral("标题"), options);
    QCOMPARE(panel->height(), 210);
    QCOMPARE(panel->width(), 360);
    QCOMPARE(content->height(), 120);
    // Centred over the app's window once it has slid in.
    QVERIFY(waitUntil([&]() { return !SheetOverlay::of(panel)->isSliding(); }));
    // Both centres are in screen coordinates. One pixel of difference is allowed, since the centre
    // of an even size is rounded to a whole pixel.
    const QPoint centre = m_window->geometry().center();
    const QPoint panelCentre = panel->mapToGlobal(panel->rect().center());
    QVERIFY(qAbs(panelCentre.x() - centre.x()) <= 1);
    QVERIFY(qAbs(panelCentre.y() - centre.y()) <= 1);
    panel->pressClose();
}

// Where both callbacks exist, the unused one is set to give the opposite result. In "sync true"
// the async answer is false, and in "sync false" it is true, so asking the wrong one changes the
// outcome and fails the row.
void SheetsTest::actionAnswerDecidesClosing_data()
{
    QTest::addColumn<int>("syncAnswer");  // -1: none (falls through), 0: false, 1: true, 2: no callback
    QTest::addColumn<int>("asyncAnswer"); // -1: no callback, 0: false, 1: true
    QTest::addColumn<bool>("closes");
    QTest::newRow("sync true") << 1 << 0 << true;
    QTest::newRow("sync false keeps it open, async not asked") << 0 << 1 << false;
    QTest::newRow("sync null falls through to async true") << -1 << 1 << true;
    QTest::newRow("sync null, async false") << -1 << 0 << false;
    QTest::newRow("sync null and no async") << -1 << -1 << false;
    QTest::newRow("only async true") << 2 << 1 << true;
}

void SheetsTest::actionAnswerDecidesClosing()
{
    QFETCH(int, syncAnswer);
    QFETCH(int, asyncAnswer);
    QFETCH(bool, closes);
    BottomSheetOptions options;
    options.actionLabels = {QStringLiteral("删除"), QStringLiteral("确定")};
    QList<int> asked;
    // The value 2 leaves onAction unset, which differs from a callback that is set but returns no
    // answer (-1).
    if (syncAnswer != 2) {
        options.onAction = [&asked, syncAnswer](int i) -> std::optional<bool> {
            asked << i;
            if (syncAnswer < 0)
                return std::nullopt;
            return syncAnswer == 1;
        };
    }
    if (asyncAnswer >= 0)
        options.onActionAsync = [&asked, asyncAnswer](int i) {
            // The offset of 100 shows in asked which callback ran: action 1 is noted as 1 by
            // onAction and as 101 by onActionAsync.
            asked << 100 + i;
            return answer(asyncAnswer == 1);
        };
    QPointer<BottomSheetPanel> panel =
        showBottomSheetPanel(new QLabel(QStringLiteral("m")), QString(), options);
    // The spy keeps its own copy of the signal's arguments, so the result can still be read if the
    // panel has been deleted by then.
    QSignalSpy closed(panel.data(), &BottomSheetPanel::closedWith);
    QCOMPARE(button(panel, QStringLiteral("sheetAction1"))->text(), QStringLiteral("确定"));
    QTest::mouseClick(button(panel, QStringLiteral("sheetAction1")), Qt::LeftButton);
    // Staying open has no event to wait for, so each row gets a fixed 20 ms for the asynchronous
    // answer to take effect.
    QTest::qWait(20);
    QCOMPARE(closed.count(), closes ? 1 : 0);
    if (closes)
        QCOMPARE(closed.at(0).at(0).toString(), QStringLiteral("ok"));
    else
        QVERIFY(panel && panel->isVisible());
    // Whichever callback ran, it must have been given index 1, the second label, which is the
    // button that was clicked.
    QVERIFY(asked.contains(1) || asked.contains(101));
    if (syncAnswer == 0)
        QVERIFY(!asked.contains(101));
    // The QPointer is null once a closed panel has been deleted; a panel still there is closed so
    // it does not remain in the window.
    if (panel)
        panel->pressClose();
}

// onClose and closedWith write to the same list, so the comparison proves their order as well as
// their number. It runs right after the click, which means that both happen before the closing
// animation.
void SheetsTest::closeRunsCallbackThenCancels()
{
    BottomSheetOptions options;
    QStringList order;
    options.onClose = [&]() { order << QStringLiteral("onClose"); };
    options.closeText = QStringLiteral("取消");
    QPointer<BottomSheetPanel> panel =
        showBottomSheetPanel(new QLabel(QStringLiteral("m")), QString(), options);
    connect(panel.data(), &BottomSheetPanel::closedWith, this, [&](const QString& r) { order << r; });
    QCOMPARE(button(panel, QStringLiteral("sheetClose"))->text(), QStringLiteral("取消"));
    QTest::mouseClick(button(panel, QStringLiteral("sheetClose")), Qt::LeftButton);
    QCOMPARE(order, QStringList({"onClose", "cancel"}));
    // Escape closes the same way, once.
    QPointer<BottomSheetPanel> second =
        showBottomSheetPanel(new QLabel(QStringLiteral("m")), QString(), options);
    // Emptied after the first sheet has reported. The second sheet uses the same onClose, so
    // exactly two entries mean that Escape ran it one time and did not close twice.
    order.clear();
    connect(second.data(), &BottomSheetPanel::closedWith, this, [&](const QString& r) { order << r; });
    QTest::keyClick(second, Qt::Key_Escape);
    QCOMPARE(order, QStringList({"onClose", "cancel"}));
}

void SheetsTest::throwingActionLeavesPanelOpen()
{
    BottomSheetOptions options;
    options.actionLabels = {QStringLiteral("确定")};
    int calls = 0;
    // An exception thrown in a coroutine is stored in its task and comes out where the task is
    // awaited, which is in the panel and not in this test. The first call throws, the second one
    // agrees to close.
    options.onActionAsync = [&calls](int) -> QCoro::Task<bool> {
        if (++calls == 1)
            throw std::runtime_error("network down");
        co_return true;
    };
    QPointer<BottomSheetPanel> panel =
        showBottomSheetPanel(new QLabel(QStringLiteral("m")), QString(), options);
    panel->pressAction(0);
    // Lets the failure work its way through the panel before checking that it is still there.
    QTest::qWait(20);
    QVERIFY(panel && panel->isVisible());
    // The buttons still work after the failure.
    panel->pressAction(0);
    QVERIFY(waitUntil([&]() { return panel.isNull() || panel->result_() == QLatin1String("ok"); }));
    // Exactly two calls: the failed action was not retried by itself, and the second press did
    // reach the callback.
    QCOMPARE(calls, 2);
}

// The request sets neither a title nor a close text, so both strings checked here are the
// defaults.
void SheetsTest::confirmSheetDefaults()
{
    SheetRequest request;
    request.actionLabels = {QStringLiteral("确定")};
    sheets()->showConfirmSheet(QStringLiteral("<b>不是</b>网页"), request);
    BottomSheetPanel* panel = sheets()->lastPanel();
    QCOMPARE(titleOf(panel), QStringLiteral("提示"));
    QCOMPARE(button(panel, QStringLiteral("sheetClose"))->text(), QStringLiteral("关闭"));
    auto* message = panel->findChild<QLabel*>(QStringLiteral("sheetMessage"));
    // Plain text is forced because a label left to detect the format would render these tags. The
    // message must show them letter by letter.
    QCOMPARE(message->textFormat(), Qt::PlainText);
    QCOMPARE(message->text(), QStringLiteral("<b>不是</b>网页"));
    // The message scrolls within the window height minus 150.
    QCOMPARE(panel->content()->maximumHeight(), 700 - 150);
    panel->pressClose();
}

void SheetsTest::messageSheetRendersHtml()
{
    SheetRequest request;
    request.title = QStringLiteral("通知");
    sheets()->showMessageSheet(QStringLiteral("<p>第一行<b>粗体</b></p>"), request);
    BottomSheetPanel* panel = sheets()->lastPanel();
    QCOMPARE(titleOf(panel), QStringLiteral("通知"));
    auto* browser = panel->findChild<QTextBrowser*>(QStringLiteral("sheetHtml"));
    // The tags are gone from the plain text, so the browser has read the message as HTML, unlike
    // the confirm sheet.
    QCOMPARE(browser->toPlainText(), QStringLiteral("第一行粗体"));
    panel->pressClose();
}

void SheetsTest::messageLinksOpenOnlyWebPages()
{
    // This fixture has no fake platform of its own, so the test brings one whose launcher records
    // the addresses it is asked to open.
    FakePlatform platform;
    PluginRegistrar::setMainRegistrar(&platform.registrar);
    sheets()->showMessageSheet(
        QStringLiteral("<a href=\"file:///etc/passwd\">a</a> <a href=\"https://example.org/x\">b</a>"),
        SheetRequest());
    BottomSheetPanel* panel = sheets()->lastPanel();
    auto* browser = panel->findChild<QTextBrowser*>(QStringLiteral("sheetHtml"));
    // The signal is emitted directly, which spares the test from finding where each link is drawn.
    // The file link comes first and must leave no trace in the recorded list.
    Q_EMIT browser->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    Q_EMIT browser->anchorClicked(QUrl(QStringLiteral("https://example.org/x")));
    QCOMPARE(platform.urlLauncher->launched, QList<QUrl>{QUrl(QStringLiteral("https://example.org/x"))});
    // The text is unchanged, so the browser did not follow either link itself and replace the
    // message.
    QCOMPARE(browser->toPlainText(), QStringLiteral("a b"));
    panel->pressClose();
}

void SheetsTest::textInputClearIcon()
{
    // An empty third argument leads to the default title, and the empty callback is enough because
    // nothing is confirmed here.
    sheets()->showTextInputSheet(QString(), QStringLiteral("歌单名称"), QString(), {});
    BottomSheetPanel* panel = sheets()->lastPanel();
    QCOMPARE(titleOf(panel), QStringLiteral("请输入"));
    auto* field = panel->findChild<QLineEdit*>(QStringLiteral("sheetInput"));
    auto* clear = field->findChild<QAction*>(QStringLiteral("sheetInputClear"));
    QVERIFY(clear);
    QCOMPARE(field->placeholderText(), QStringLiteral("歌单名称"));
    // The icon follows the text: hidden while the field is empty, shown after one letter, hidden
    // again once triggering it has emptied the field.
    QVERIFY(!clear->isVisible());
    QTest::keyClicks(field, QStringLiteral("a"));
    QVERIFY(clear->isVisible());
    QCOMPARE(clear->icon().availableSizes().value(0), QSize(10, 10));
    clear->trigger();
    QCOMPARE(field->text(), QString());
    QCOMPARE(field->cursorPosition(), 0);
    QVERIFY(!clear->isVisible());
    panel->pressClose();
}

void SheetsTest::textInputConfirms()
{
    QStringList confirmed;
    bool accept = false;
    sheets()->showTextInputSheet(QStringLiteral("旧名"), QStringLiteral("名称"), QStringLiteral("改名"),
                                 [&](QString text) {
                                     confirmed << text;
                                     return answer(accept);
                                 });
    QPointer<BottomSheetPanel> panel = sheets()->lastPanel();
    auto* field = panel->findChild<QLineEdit*>(QStringLiteral("sheetInput"));
    // The field starts with text, so the clear icon has to be visible without typing.
    QVERIFY(field->findChild<QAction*>(QStringLiteral("sheetInputClear"))->isVisible());
    QCOMPARE(button(panel, QStringLiteral("sheetAction0"))->text(), QStringLiteral("确定"));
    field->setText(QStringLiteral("新名"));
    panel->pressAction(0);
    QTest::qWait(10);
    QVERIFY(panel && panel->isVisible());
    accept = true;
    panel->pressAction(0);
    QVERIFY(waitUntil([&]() { return panel.isNull() || panel->result_() == QLatin1String("ok"); }));
    // Each press hands over the text the field holds at that time, never the initial one; the
    // refused attempt counts too.
    QCOMPARE(confirmed, QStringList({"新名", "新名"}));
}

void SheetsTest::sheetsStackInTheWindowBeneathTheToast()
{
    sheets()->showConfirmSheet(QStringLiteral("第一"), {});
    QPointer<BottomSheetPanel> first = sheets()->lastPanel();
    // Shown between the two sheets on purpose. The second sheet is added after the toast, so the
    // toast stays on top only if it is raised again.
    showToast(QStringLiteral("已赞"));
    sheets()->showListPickerSheet({"a", "b"}, QStringLiteral("第二"), {});
    QPointer<BottomSheetPanel> second = sheets()->lastPanel();
    // Both are inside the window, not windows of their own, and the later one is on top.
    QVERIFY(!first->isWindow() && !second->isWindow());
    QCOMPARE(first->window(), m_window.get());
    QVERIFY(drawnAbove(second, first));
    // The stack lists overlays from the bottom up, so its last entry is the one on top.
    QCOMPARE(SheetOverlay::stackOf(m_window.get()),
             QList<SheetOverlay*>({SheetOverlay::of(first), SheetOverlay::of(second)}));
    auto* toast = m_window->findChild<QLabel*>(QStringLiteral("toast"));
    QVERIFY(toast);
    QVERIFY(drawnAbove(toast, second));
    QVERIFY(waitUntil([&]() { return !SheetOverlay::of(second)->isSliding(); }));
    QTest::qWait(450); // the toast has faded in
    // The toast's dark ground is what the user sees over the white sheet.
    const QPoint inToast = toast->geometry().topLeft() + QPoint(4, toast->height() / 2);
    // The point lies 4 pixels in from the toast's left edge at half its height, which aims at its
    // ground and not its letters. It must also lie within the sheet's overlay, or the pixel would
    // say nothing about which is drawn above.
    QVERIFY(SheetOverlay::of(second)->geometry().contains(inToast));
    QVERIFY2(pixelSeen(m_window.get(), inToast).lightness() < 120,
             qPrintable(pixelSeen(m_window.get(), inToast).name()));
}

// Thirty rows always exceed the cap, so the height follows the window exactly: 700 gives 680, 560
// gives 540, and back to 700 gives 680 again.
void SheetsTest::sheetsFollowTheWindowSize()
{
    QStringList many;
    for (int i = 0; i < 30; ++i)
        many << QString::number(i);
    sheets()->showListPickerSheet(many, QStringLiteral("选择"), {});
    QPointer<BottomSheetPanel> panel = sheets()->lastPanel();
    QVERIFY(waitUntil([&]() { return !SheetOverlay::of(panel)->isSliding(); }));
    QCOMPARE(panel->height(), 680);
    m_window->resize(500, 560);
    // The overlay covers the whole window, so its new size shows that the resize has reached the
    // sheet before the panel is measured.
    QVERIFY(waitUntil([&]() { return SheetOverlay::of(panel)->geometry() == m_window->rect(); }));
    QCOMPARE(panel->height(), 540);
    QVERIFY(waitUntil([&]() { return panel->geometry().center() == m_window->rect().center(); }, 1000));
    m_window->resize(800, 700);
    QVERIFY(waitUntil([&]() { return panel->height() == 680; }));
    QCOMPARE(SheetOverlay::of(panel)->size(), QSize(800, 700));
}

void SheetsTest::sheetTakesTheInputMeantForThePageBeneath()
{
    // The button spans the top 100 pixels, so the click at (20, 20) would hit it if no sheet were
    // in the way. The text field below serves as the place the typing would otherwise go.
    auto* beneath = new QPushButton(QStringLiteral("下面"), m_window.get());
    beneath->setGeometry(0, 0, 800, 100);
    auto* field = new QLineEdit(m_window.get());
    field->setGeometry(0, 600, 800, 40);
    beneath->show();
    field->show();
    m_window->activateWindow();
    field->setFocus();
    // The field must own the focus before the sheet opens, because the end of the test checks that
    // closing gives it back.
    QVERIFY(waitUntil([&]() { return field->hasFocus(); }));
    QSignalSpy clicks(beneath, &QPushButton::clicked);
    sheets()->showTextInputSheet(QString(), QStringLiteral("名称"), QString(), {});
    QPointer<BottomSheetPanel> panel = sheets()->lastPanel();
    auto* input = panel->findChild<QLineEdit*>(QStringLiteral("sheetInput"));
    QVERIFY(waitUntil([&]() { return input->hasFocus(); }));
    // Sent to the native window and not to a widget, so Qt decides by itself which widget receives
    // the click. Aimed at the button directly, it would bypass the overlay. The same goes for the
    // keys below.
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(clicks.count(), 0);
    QTest::keyClick(m_window->windowHandle(), 'a');
    QTest::keyClick(m_window->windowHandle(), 'b');
    QCOMPARE(input->text(), QStringLiteral("ab"));
    QCOMPARE(field->text(), QString());
    // Focus moved beneath by code, or by Tab, comes back into the sheet.
    field->setFocus();
    QVERIFY(waitUntil([&]() { return SheetOverlay::of(panel)->isAncestorOf(QApplication::focusWidget()); }));
    // Several steps, so the focus has to travel round inside the sheet and not merely survive the
    // first Tab.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(SheetOverlay::of(panel)->isAncestorOf(QApplication::focusWidget()));
    }
    panel->pressClose();
    QVERIFY(waitUntil([&]() { return field->hasFocus(); }));
    // The same click now reaches the button, which proves that the zero counted earlier came from
    // the sheet and not from a badly chosen point.
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(clicks.count(), 1);
}

void SheetsTest::dismissClosesTheTopSheetOnly_data()
{
    QTest::addColumn<int>("how"); // 0 Escape, 1 the back key, 2 the mouse's back button
    QTest::newRow("Escape") << 0;
    QTest::newRow("back key") << 1;
    QTest::newRow("mouse back button") << 2;
}

void SheetsTest::dismissClosesTheTopSheetOnly()
{
    QFETCH(int, how);
    QStringList closed;
    SheetRequest lower;
    lower.onClose = [&]() { closed << QStringLiteral("lower"); };
    sheets()->showConfirmSheet(QStringLiteral("下"), lower);
    QPointer<BottomSheetPanel> bottom = sheets()->lastPanel();
    SheetRequest upper;
    upper.onClose = [&]() { closed << QStringLiteral("upper"); };
    sheets()->showConfirmSheet(QStringLiteral("上"), upper);
    QPointer<BottomSheetPanel> top = sheets()->lastPanel();
    QVERIFY(waitUntil([&]() { return !SheetOverlay::of(top)->isSliding(); }));
    // The mouse event is sent to the last overlay of the stack, the one on top. The keys go to the
    // widget in focus, so in those rows the right sheet closes only if it holds the focus.
    auto dismiss = [&]() {
        if (how == 2) {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::BackButton,
                              Qt::BackButton, Qt::NoModifier);
            QApplication::sendEvent(SheetOverlay::stackOf(m_window.get()).constLast(), &press);
        } else {
            QTest::keyClick(QApplication::focusWidget(), how == 0 ? Qt::Key_Escape : Qt::Key_Back);
        }
    };
    dismiss();
    // Only the upper callback has run at this point, and it ran during the dismissal, with no wait
    // for the slide.
    QCOMPARE(closed, QStringList({"upper"}));
    QVERIFY(waitUntil([&]() { return top.isNull(); }));
    QVERIFY(bottom && bottom->isVisible());
    // The second key press goes to whatever has the focus, so the lower sheet must have taken it
    // first. Either the overlay or a widget inside it will do.
    QVERIFY(waitUntil([&]() {
        return SheetOverlay::of(bottom)->isAncestorOf(QApplication::focusWidget()) ||
               QApplication::focusWidget() == SheetOverlay::of(bottom);
    }));
    dismiss();
    QCOMPARE(closed, QStringList({"upper", "lower"}));
    QVERIFY(waitUntil([&]() { return bottom.isNull(); }));
    QVERIFY(SheetOverlay::stackOf(m_window.get()).isEmpty());
}

void SheetsTest::answerAwaitsTheClosing()
{
    BottomSheetOptions options;
    options.actionLabels = {QStringLiteral("确定")};
    options.onAction = [](int) -> std::optional<bool> { return true; };
    QPointer<BottomSheetPanel> panel =
        showBottomSheetPanel(new QLabel(QStringLiteral("m")), QString(), options);
    QString answered;
    // The lambda captures nothing and takes both pointers as parameters. Parameters are copied
    // into the coroutine's own frame, whereas captures would vanish with the temporary lambda at
    // the end of this statement, while the coroutine is still waiting.
    [](QPointer<BottomSheetPanel> panel, QString* answered) -> QCoro::Task<> {
        *answered = co_await panel->answer();
    }(panel, &answered);
    // Still empty, as the coroutine is suspended at co_await until the sheet closes.
    QVERIFY(answered.isEmpty());
    // With the panel as its context, the timer does not fire if the panel is deleted earlier.
    QTimer::singleShot(50, panel, [panel]() { panel->pressAction(0); });
    QVERIFY(waitUntil([&]() { return !answered.isEmpty(); }));
    QCOMPARE(answered, QStringLiteral("ok"));
    QVERIFY(waitUntil([&]() { return panel.isNull(); }));
}

// "移动数据" on the real sheet: the sheet stays with the count of files moved under its message
// while a data folder of real size moves, and closes when the move is done.
void SheetsTest::dataMoveCountsOnItsSheet()
{
    m_env->loadPrefs();
    const QString oldRoot = m_env->root() + QStringLiteral("/old");
    const QString newRoot = m_env->root() + QStringLiteral("/new");
    QVERIFY(QDir().mkpath(newRoot));
    QVERIFY(DataTree::write(oldRoot));
    // Root must name the old folder before the call, because confirmDataMove is handed only the
    // target.
    PrefKeys::Root.set(oldRoot);
    confirmDataMove(newRoot);
    QPointer<BottomSheetPanel> panel = sheets()->lastPanel();
    QVERIFY(panel);
    auto* progress = panel->findChild<QLabel*>(QStringLiteral("sheetProgress"));
    // The progress label exists from the start but is hidden until the move begins.
    QVERIFY(progress && !progress->isVisible());
    QCOMPARE(button(panel, QStringLiteral("sheetAction0"))->text(), QStringLiteral("移动数据"));

    QTest::mouseClick(button(panel, QStringLiteral("sheetAction0")), Qt::LeftButton);
    // No wait here: the count of 0 has to appear during the click, before the first file is
    // reported.
    QVERIFY(progress->isVisible());
    QCOMPARE(progress->text(), QStringLiteral("正在移动数据，已移动 0 个文件"));
    const QRegularExpression counted(QStringLiteral("^正在移动数据，已移动 (\\d+) 个文件$"));
    qint64 lastSeen = 0;
    QVERIFY(waitUntil(
        [&]() {
            // The label belongs to the panel and dies with it, so the panel is checked before
            // progress is touched. Each poll keeps the highest count seen, and the wait ends when
            // the panel is deleted, within a limit of 60 seconds.
            if (panel && progress->isVisible()) {
                const auto match = counted.match(progress->text());
                if (match.hasMatch())
                    lastSeen = qMax(lastSeen, match.captured(1).toLongLong());
            }
            return panel.isNull();
        },
        60000));
    QVERIFY2(lastSeen > 0, "the count never grew on the sheet");
    // The count may miss the final number, since the sheet can close between two polls, so it is
    // only bounded by the number of files written.
    QVERIFY(lastSeen <= qint64(DataTree::kFolders * DataTree::kFilesPerFolder));
    // The old folder has to be gone and a sample file present under the new root, so the data was
    // moved and not copied.
    QVERIFY(!QFileInfo::exists(oldRoot));
    QVERIFY(QFileInfo::exists(newRoot + QLatin1Char('/') + DataTree::relativePath(49, 399)));
}

QTEST_MAIN(SheetsTest)
#include "tst_sheets.moc"
