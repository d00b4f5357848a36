#include "app/core/sheet_service.h"
#include "app/shell/widget_services.h"
#include "app/widgets/bottom_sheet_panel.h"
#include "app/widgets/sheet_panels.h"
#include "tests/support/test_environment.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <stdexcept>

namespace {
QString titleOf(QWidget* panel)
{
    auto* label = panel->findChild<QLabel*>(QStringLiteral("sheetTitle"));
    return label ? label->text() : QStringLiteral("<no title>");
}

QPushButton* button(QWidget* panel, const QString& name)
{
    return panel->findChild<QPushButton*>(name);
}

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
    void textInputClearIcon();
    void textInputConfirms();

private:
    SheetPanels* sheets() const { return static_cast<SheetPanels*>(SheetService::instance()); }
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<QWidget> m_window;
};

void SheetsTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_window = std::make_unique<QWidget>();
    m_window->resize(800, 700);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    WidgetServices::install(m_window.get());
}

void SheetsTest::cleanup()
{
    m_window.reset();
    m_env.reset();
}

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
    auto* scroll = qobject_cast<QScrollArea*>(panel->content());
    QVERIFY(scroll);
    QCOMPARE(scroll->verticalScrollBar()->maximum() > 0, scrolls);
    panel->pressClose();
}

void SheetsTest::listPickerRowPicksAndCloses()
{
    QList<int> picked;
    sheets()->showListPickerSheet({"a", "b", "c"}, QStringLiteral("t"), [&](int i) { picked << i; });
    QPointer<BottomSheetPanel> panel = sheets()->lastPanel();
    QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("pickerRow2")), Qt::LeftButton);
    QCOMPARE(picked, QList<int>({2}));
    QVERIFY(waitUntil([&]() { return panel.isNull() || !panel->isVisible(); }));
}

void SheetsTest::contentHeightBelowCapIsExact()
{
    auto* content = new QLabel(QStringLiteral("x"));
    BottomSheetOptions options;
    options.contentHeight = 120;
    options.width = 360;
    auto* panel = showBottomSheetPanel(content, QStringLiteral("标题"), options);
    QCOMPARE(panel->height(), 210);
    QCOMPARE(panel->width(), 360);
    QCOMPARE(content->height(), 120);
    // Centred over the app's window.
    const QPoint centre = m_window->geometry().center();
    QVERIFY(qAbs(panel->geometry().center().x() - centre.x()) <= 1);
    QVERIFY(qAbs(panel->geometry().center().y() - centre.y()) <= 1);
    panel->pressClose();
}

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
            asked << 100 + i;
            return answer(asyncAnswer == 1);
        };
    QPointer<BottomSheetPanel> panel =
        showBottomSheetPanel(new QLabel(QStringLiteral("m")), QString(), options);
    QSignalSpy closed(panel.data(), &BottomSheetPanel::closedWith);
    QCOMPARE(button(panel, QStringLiteral("sheetAction1"))->text(), QStringLiteral("确定"));
    QTest::mouseClick(button(panel, QStringLiteral("sheetAction1")), Qt::LeftButton);
    QTest::qWait(20);
    QCOMPARE(closed.count(), closes ? 1 : 0);
    if (closes)
        QCOMPARE(closed.at(0).at(0).toString(), QStringLiteral("ok"));
    else
        QVERIFY(panel && panel->isVisible());
    QVERIFY(asked.contains(1) || asked.contains(101));
    if (syncAnswer == 0)
        QVERIFY(!asked.contains(101));
    if (panel)
        panel->pressClose();
}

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
    options.onActionAsync = [&calls](int) -> QCoro::Task<bool> {
        if (++calls == 1)
            throw std::runtime_error("network down");
        co_return true;
    };
    QPointer<BottomSheetPanel> panel =
        showBottomSheetPanel(new QLabel(QStringLiteral("m")), QString(), options);
    panel->pressAction(0);
    QTest::qWait(20);
    QVERIFY(panel && panel->isVisible());
    // The buttons still work after the failure.
    panel->pressAction(0);
    QVERIFY(waitUntil([&]() { return panel.isNull() || panel->result_() == QLatin1String("ok"); }));
    QCOMPARE(calls, 2);
}

void SheetsTest::confirmSheetDefaults()
{
    SheetRequest request;
    request.actionLabels = {QStringLiteral("确定")};
    sheets()->showConfirmSheet(QStringLiteral("<b>不是</b>网页"), request);
    BottomSheetPanel* panel = sheets()->lastPanel();
    QCOMPARE(titleOf(panel), QStringLiteral("提示"));
    QCOMPARE(button(panel, QStringLiteral("sheetClose"))->text(), QStringLiteral("关闭"));
    auto* message = panel->findChild<QLabel*>(QStringLiteral("sheetMessage"));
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
    QCOMPARE(browser->toPlainText(), QStringLiteral("第一行粗体"));
    panel->pressClose();
}

void SheetsTest::textInputClearIcon()
{
    sheets()->showTextInputSheet(QString(), QStringLiteral("歌单名称"), QString(), {});
    BottomSheetPanel* panel = sheets()->lastPanel();
    QCOMPARE(titleOf(panel), QStringLiteral("请输入"));
    auto* field = panel->findChild<QLineEdit*>(QStringLiteral("sheetInput"));
    auto* clear = field->findChild<QAction*>(QStringLiteral("sheetInputClear"));
    QVERIFY(clear);
    QCOMPARE(field->placeholderText(), QStringLiteral("歌单名称"));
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
    QVERIFY(field->findChild<QAction*>(QStringLiteral("sheetInputClear"))->isVisible());
    QCOMPARE(button(panel, QStringLiteral("sheetAction0"))->text(), QStringLiteral("确定"));
    field->setText(QStringLiteral("新名"));
    panel->pressAction(0);
    QTest::qWait(10);
    QVERIFY(panel && panel->isVisible());
    accept = true;
    panel->pressAction(0);
    QVERIFY(waitUntil([&]() { return panel.isNull() || panel->result_() == QLatin1String("ok"); }));
    QCOMPARE(confirmed, QStringList({"新名", "新名"}));
}

QTEST_MAIN(SheetsTest)
#include "tst_sheets.moc"
