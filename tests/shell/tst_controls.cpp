/*
 * Builds the small shared controls in a real window and checks their look, size and reaction to
 * clicks and keys. Each test gets a fresh environment and a shown 400 by 600 window with a
 * vertical layout; it adds its controls there and calls settle before it relies on geometry.
 * Controls added to the layout belong to the window and go with it in cleanup. Colour and busy
 * state come from controllers, and the controls must follow their changes.
 */
#include "app/core/base_controller.h"
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/busy_spinner.h"
#include "app/widgets/fitted_label.h"
#include "app/widgets/label_button.h"
#include "app/widgets/menu_below.h"
#include "app/widgets/option_row.h"
#include "app/widgets/page_controls.h"
#include "app/widgets/tab_labels.h"
#include "app/widgets/text_styles.h"
#include "tests/support/test_environment.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

// Smallest controller with a busy flag. The flag is a Qt property with a notify signal, so a
// widget can read and watch it by name without knowing this class.
class BusyController : public BaseController
{
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    bool busy() const { return m_busy; }
    void setBusy(bool busy)
    {
        // The flag is stored before the signal goes out, so a listener that reads it back sees the
        // new value. The signal is sent even when the value is unchanged.
        m_busy = busy;
        Q_EMIT busyChanged();
    }
Q_SIGNALS:
    void busyChanged();

private:
    bool m_busy = false;
};

// Lets a TextStyle be stored in a test data column, which holds its values by meta type.
Q_DECLARE_METATYPE(TextStyle)

class ControlsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void textStyles_data();
    void textStyles();
    void barButtonStyle();
    void radioOptionTapAnywhere();
    void checkOption_data();
    void checkOption();
    void labelButtonFollowsThemeColour();
    void labelButtonShrinksOnlyWhenFixed();
    void tabLabels();
    void busySpinnerFollowsBusyFlag();
    void menuBelowControl();
    void sideMenuAndBackButtons();
    void clearTextInputEmptiesField();
    void iconTableGlyphsExistInFont();

private:
    // Lays the window out now, as its first paint would.
    void settle()
    {
        // Activating the layout assigns the geometry at once; the event pass then delivers the
        // resize, show and other events that result from it.
        m_layout->activate();
        QCoreApplication::processEvents();
    }
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<QWidget> m_window;
    // Owned by the window, so it is usable only between init and cleanup.
    QVBoxLayout* m_layout = nullptr;
};

void ControlsTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_env->loadPrefs();
    m_window = std::make_unique<QWidget>();
    m_window->resize(400, 600);
    m_layout = new QVBoxLayout(m_window.get());
    m_window->show();
    // Clicks, focus and visibility checks need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void ControlsTest::cleanup()
{
    // The window goes first, so that its widgets are destroyed while the environment they were
    // built in still exists.
    m_window.reset();
    m_env.reset();
}

void ControlsTest::textStyles_data()
{
    QTest::addColumn<TextStyle>("style");
    QTest::addColumn<int>("size");   // 0: inherited
    QTest::addColumn<QRgb>("color"); // 0: inherited
    const QRgb white = 0xFFFFFFFF, grey = 0xFF9E9E9E;
    // Zero can mean "inherited" for colours because both real colours here have an alpha of 0xFF
    // and so are never zero.
    QTest::newRow("base") << TextStyles::base << 0 << QRgb(0);
    QTest::newRow("base white") << TextStyles::baseWhite << 0 << white;
    QTest::newRow("10 white") << TextStyles::white10 << 10 << white;
    QTest::newRow("12") << TextStyles::size12 << 12 << QRgb(0);
    QTest::newRow("12 white") << TextStyles::white12 << 12 << white;
    QTest::newRow("12 grey") << TextStyles::grey12 << 12 << grey;
    QTest::newRow("14") << TextStyles::size14 << 14 << QRgb(0);
    QTest::newRow("14 white") << TextStyles::white14 << 14 << white;
    QTest::newRow("14 grey") << TextStyles::grey14 << 14 << grey;
    QTest::newRow("16") << TextStyles::size16 << 16 << QRgb(0);
    QTest::newRow("16 white") << TextStyles::white16 << 16 << white;
    QTest::newRow("20") << TextStyles::size20 << 20 << QRgb(0);
    QTest::newRow("20 white") << TextStyles::white20 << 20 << white;
}

void ControlsTest::textStyles()
{
    QFETCH(TextStyle, style);
    QFETCH(int, size);
    QFETCH(QRgb, color);
    QLabel label(QStringLiteral("赞美"));
    QFont inherited = label.font();
    // No style in the table uses 17, so a size left alone can be told from one that was set.
    inherited.setPixelSize(17);
    label.setFont(inherited);
    const QRgb inheritedColor = label.palette().color(QPalette::WindowText).rgba();
    style.applyTo(&label);
    // QFont reports the family that was asked for, not the one found, so this holds even where the
    // font is not installed.
    QCOMPARE(label.font().family(), QStringLiteral("微软雅黑"));
    QCOMPARE(label.font().pixelSize(), size ? size : 17);
    QCOMPARE(label.palette().color(QPalette::WindowText).rgba(), color ? color : inheritedColor);
}

void ControlsTest::barButtonStyle()
{
    QPushButton button(QStringLiteral("确定"));
    TextStyles::applyBarButtonStyle(&button);
    QCOMPARE(button.font().pixelSize(), 16);
    const QString css = button.styleSheet();
    // The rule doubles as the failure message, so a failing run names the declaration that is
    // missing.
    for (const char* rule :
         {"color: white", "border: none", "border-radius: 0", "padding: 4px", "min-width: 0"})
        QVERIFY2(css.contains(QLatin1String(rule)), rule);
}

void ControlsTest::radioOptionTapAnywhere()
{
    auto* group = new QWidget();
    auto* rows = new QVBoxLayout(group);
    m_layout->addWidget(group);
    QList<int> chosen;
    const int current = 1;
    QList<OptionRow*> options;
    // Each option's value equals its index in the list, so options.at(2) is the row that reports
    // 2.
    for (int value : {0, 1, 2}) {
        // The callback refers to the local list, while the row lives until cleanup; clicks
        // therefore belong inside this function.
        auto* row = buildRadioOption<int>(
            QStringLiteral("选项%1").arg(value), current, [&](const int& v) { chosen << v; }, value);
        rows->addWidget(row);
        options << row;
    }
    settle();
    QCOMPARE(options.at(1)->isChecked(), true);
    QCOMPARE(options.at(0)->isChecked(), false);
    QCOMPARE(options.at(2)->label()->text(), QStringLiteral("选项2"));
    // A tap on the far end of the row's text counts.
    QTest::mouseClick(options.at(2), Qt::LeftButton, {},
                      QPoint(options.at(2)->width() - 3, options.at(2)->height() / 2));
    QCOMPARE(chosen, QList<int>({2}));
    // The current value passed to the builder stays 1 throughout, so the mark has moved through
    // the widgets themselves, without the rows being built again.
    QVERIFY(options.at(2)->isChecked());
    QVERIFY(!options.at(1)->isChecked());
    // And on the radio itself.
    QTest::mouseClick(options.at(0)->indicator(), Qt::LeftButton);
    // One entry for each tap: a click on the indicator must not be reported a second time by the
    // row around it.
    QCOMPARE(chosen, QList<int>({2, 0}));
    QVERIFY(options.at(0)->isChecked() && !options.at(2)->isChecked());
}

void ControlsTest::checkOption_data()
{
    QTest::addColumn<bool>("withBorder");
    QTest::addColumn<bool>("withChild");
    QTest::addColumn<int>("width"); // 0: none
    // Each row turns on one setting by itself, so a failure points at that setting.
    QTest::newRow("plain") << false << false << 0;
    QTest::newRow("border colour") << true << false << 0;
    QTest::newRow("fixed width") << false << false << 200;
    QTest::newRow("child replaces the label") << false << true << 0;
}

void ControlsTest::checkOption()
{
    QFETCH(bool, withBorder);
    QFETCH(bool, withChild);
    QFETCH(int, width);
    const QColor red(0xE7, 0x4C, 0x3C);
    CheckOptionSettings settings;
    settings.label = QStringLiteral("仅 Wi-Fi 下载");
    if (withBorder)
        settings.borderColor = red;
    if (width)
        settings.width = width;
    // A null child is the ordinary case and leaves the builder to make the text label; a given
    // child takes the label's place.
    auto* child = withChild ? new QPushButton(QStringLiteral("child")) : nullptr;
    settings.child = child;
    QList<bool> changes;
    auto* row = buildCheckOption(
        false, [&](bool v) { changes << v; }, settings);
    m_layout->addWidget(row);
    settle();
    if (withChild) {
        QCOMPARE(row->labelWidget(), child);
        // With a child there is no text label at all, so callers must not use label() without
        // knowing which form was built.
        QVERIFY(!row->label());
    } else {
        QCOMPARE(row->label()->text(), QStringLiteral("仅 Wi-Fi 下载"));
        QCOMPARE(row->label()->font().family(), QStringLiteral("微软雅黑"));
    }
    if (withBorder) {
        QCOMPARE(row->indicator()->borderColor().value(), red);
        QCOMPARE(row->label()->palette().color(QPalette::WindowText), red);
    } else {
        // Without a setting the border colour is absent, rather than some default colour.
        QVERIFY(!row->indicator()->borderColor().has_value());
    }
    if (width)
        QCOMPARE(row->width(), width);
    QVERIFY(!row->isChecked());
    QTest::mouseClick(row->indicator(), Qt::LeftButton);
    QTest::mouseClick(row->indicator(), Qt::LeftButton);
    // The row starts unchecked, so two clicks report true and then false: the callback gets the
    // new state, not the old one.
    QCOMPARE(changes, QList<bool>({true, false}));
}

void ControlsTest::labelButtonFollowsThemeColour()
{
    // Type 1 makes ColorPrimary the colour in use, which the later change of that preference
    // depends on.
    PrefKeys::ThemeType.set(1);
    auto* controller = Registry::putInstance<BusyController>(new BusyController());
    int pressed = 0;
    LabelButtonSettings settings;
    // Black differs from both fill colours, so the border and the fill can be told apart by single
    // pixels.
    settings.borderColor = QColor(Qt::black);
    auto* button = buildLabelButton(
        controller, [&]() { ++pressed; }, QStringLiteral("登录"), settings);
    m_layout->addWidget(button);
    settle();
    QCOMPARE(button->height(), LabelButton::kDefaultHeight);
    QCOMPARE(button->button()->font().pixelSize(), 16);
    QCOMPARE(button->button()->text(), QStringLiteral("登录"));
    // Halfway across and 3 pixels down: below the border line and above the centred text, so the
    // pixel shows the plain fill.
    const QPoint inside(button->width() / 2, 3);
    QCOMPARE(button->grab().toImage().pixel(inside), QRgb(0xFF3498DB));
    // The outermost corner pixel carries the border colour, so the border is drawn right into a
    // square corner.
    QCOMPARE(button->grab().toImage().pixel(0, 0), QRgb(0xFF000000));
    PrefKeys::ColorPrimary.set(0x27AE60);
    // grab() paints the button afresh, so no event pass is needed, but the controller must already
    // hold the new colour when set() returns.
    QCOMPARE(button->grab().toImage().pixel(inside), QRgb(0xFF27AE60));
    QTest::mouseClick(button->button(), Qt::LeftButton);
    QCOMPARE(pressed, 1);
}

// The text shrinks only if both width and height are given. Both buttons have the same label and
// width, so the height setting alone makes the difference.
void ControlsTest::labelButtonShrinksOnlyWhenFixed()
{
    const QString label = QStringLiteral("一个很长很长很长很长的按钮文字");
    LabelButtonSettings fixed;
    fixed.width = 80;
    fixed.height = 36;
    // Neither a controller nor a press callback is required to build a button.
    auto* small = buildLabelButton(nullptr, {}, label, fixed);
    LabelButtonSettings widthOnly;
    widthOnly.width = 80;
    auto* free = buildLabelButton(nullptr, {}, label, widthOnly);
    m_layout->addWidget(small);
    m_layout->addWidget(free);
    settle();
    QCOMPARE(small->size(), QSize(80, 36));
    QVERIFY(small->button()->font().pixelSize() < 16);
    // Measured with the font the button ended up with: being smaller than 16 is not enough, the
    // whole label must fit in 80 pixels.
    QVERIFY(QFontMetrics(small->button()->font()).horizontalAdvance(label) <= 80);
    QCOMPARE(free->button()->font().pixelSize(), 16);
}

void ControlsTest::tabLabels()
{
    const QString text = QStringLiteral("收藏夹里的歌谱");
    auto* plain = buildTabLabel(text);
    auto* fitted = buildFittedTabLabel(text);
    auto* narrow = new QWidget();
    // Seven full-width characters at 12 pixels need about 84 pixels, so 40 forces the fitted label
    // to shrink.
    narrow->setFixedWidth(40);
    auto* narrowLayout = new QHBoxLayout(narrow);
    // Without the margins removed, the label would get less than the 40 pixels of its holder.
    narrowLayout->setContentsMargins(0, 0, 0, 0);
    narrowLayout->addWidget(fitted);
    m_layout->addWidget(plain);
    m_layout->addWidget(narrow);
    settle();
    for (QLabel* label : {plain, fitted}) {
        QCOMPARE(label->height(), 30);
        QVERIFY(!label->wordWrap());
        QCOMPARE(label->text(), text);
    }
    QCOMPARE(plain->font().pixelSize(), 12);
    QVERIFY(fitted->font().pixelSize() < 12);
    // Compares with the contents rectangle, the area left for text, rather than with the full
    // widget width.
    QVERIFY(QFontMetrics(fitted->font()).horizontalAdvance(text) <= fitted->contentsRect().width());
}

void ControlsTest::busySpinnerFollowsBusyFlag()
{
    BusyController controller;
    controller.setBusy(true);
    auto* spinner = busySpinner(&controller);
    // The spinner has no parent yet and the flag is already true; showing it now would open a
    // separate window, so it has to stay hidden.
    QVERIFY(!spinner->isWindow() || !spinner->isVisible());
    m_layout->addWidget(spinner);
    // A layout shows an added child through a queued call, so the spinner appears only after the
    // event loop has run.
    QVERIFY(waitUntil([&]() { return spinner->isVisible(); }));
    controller.setBusy(false);
    // From here on the widget has its place in the window, and each signal must change its
    // visibility directly, without an event pass.
    QVERIFY(!spinner->isVisible());
    controller.setBusy(true);
    QVERIFY(spinner->isVisible());
}

void ControlsTest::menuBelowControl()
{
    auto* holder = new QWidget();
    auto* control = new QPushButton(QStringLiteral("更多"), holder);
    // The holder has no layout, so this geometry stays exactly as set.
    control->setGeometry(30, 12, 90, 28);
    holder->setFixedHeight(60);
    m_layout->addWidget(holder);
    settle();
    const QPoint topLeft = control->mapTo(m_window.get(), QPoint(0, 0));
    // The result is in window coordinates: the control's own size, moved down by its height of 28
    // so that it starts at the lower edge.
    QCOMPARE(menuPositionBelow(control), QRect(topLeft + QPoint(0, 28), QSize(90, 28)));

    QMenu menu;
    menu.addAction(QStringLiteral("打印"));
    QAction* share = menu.addAction(QStringLiteral("分享"));
    // Returns a task instead of blocking, which lets the test send keys to the open menu. The task
    // is kept so that its result can be collected afterwards.
    auto chosen = showMenuBelow(control, &menu);
    QVERIFY(waitUntil([&]() { return menu.isVisible(); }));
    // A menu is a top-level window, so its position is in screen coordinates and the expected
    // point has to be mapped.
    QCOMPARE(menu.pos(), m_window->mapToGlobal(topLeft + QPoint(0, 28)));
    // Nothing is highlighted at first: one press reaches the first action, the second reaches the
    // share action.
    QTest::keyClick(&menu, Qt::Key_Down);
    QTest::keyClick(&menu, Qt::Key_Down);
    QTest::keyClick(&menu, Qt::Key_Return);
    QCOMPARE(QCoro::waitFor(chosen), share);

    // The same menu object is shown again, so one showing must leave nothing behind that answers
    // the next. Closing without a choice yields a null action.
    auto none = showMenuBelow(control, &menu);
    QVERIFY(waitUntil([&]() { return menu.isVisible(); }));
    QTest::keyClick(&menu, Qt::Key_Escape);
    QCOMPARE(QCoro::waitFor(none), static_cast<QAction*>(nullptr));
}

void ControlsTest::sideMenuAndBackButtons()
{
    QStringList calls;
    auto* menuButton = buildSideMenuButton([&]() { calls << QStringLiteral("openSideMenu"); });
    auto* back = buildBackButton([&]() { calls << QStringLiteral("back"); });
    // With an empty callback the button is still built, and clicking it does nothing.
    auto* noBack = buildBackButton({});
    m_layout->addWidget(menuButton);
    m_layout->addWidget(back);
    m_layout->addWidget(noBack);
    QCOMPARE(menuButton->toolTip(), QStringLiteral("侧边菜单"));
    QCOMPARE(back->toolTip(), QStringLiteral("返回"));
    QVERIFY(!menuButton->icon().isNull());
    QVERIFY(!back->icon().isNull());
    QTest::mouseClick(menuButton, Qt::LeftButton);
    QTest::mouseClick(back, Qt::LeftButton);
    QTest::mouseClick(noBack, Qt::LeftButton);
    // Exactly two entries: the click on the button without a callback adds none.
    QCOMPARE(calls, QStringList({"openSideMenu", "back"}));
}

void ControlsTest::clearTextInputEmptiesField()
{
    QLineEdit field(QStringLiteral("赞美之泉"));
    // Starts in the middle of the text, so that the cursor check below does not pass by chance of
    // the starting position.
    field.setCursorPosition(2);
    clearTextInput(&field);
    QCOMPARE(field.text(), QString());
    QCOMPARE(field.cursorPosition(), 0);
    // A null field is accepted, so callers need not check first.
    clearTextInput(nullptr);
}

void ControlsTest::iconTableGlyphsExistInFont()
{
    if (!AppIcons::ensureLoaded())
        QSKIP("the Material Icons font (fonts-material-design-icons-iconfont) is not installed");
    const QFontMetrics metrics(AppIcons::font(24));
    // Goes through the table itself, so a newly added icon is covered without a change here.
    for (int codePoint : AppIcons::tableCodePoints()) {
        const QString glyph = AppIcons::glyph(codePoint);
        // Looks at the first UTF-16 unit only, which is the whole character for code points up to
        // 0xFFFF. The message gives the code point in hexadecimal.
        QVERIFY2(!glyph.isEmpty() && metrics.inFontUcs4(glyph.at(0).unicode()),
                 qPrintable(QString::number(codePoint, 16)));
    }
    // A code point outside the table gives an empty string and a null icon instead of a
    // placeholder glyph.
    QVERIFY(AppIcons::glyph(0x1234).isEmpty());
    QVERIFY(AppIcons::icon(0x1234, 24, Qt::white).isNull());
}

QTEST_MAIN(ControlsTest)
#include "tst_controls.moc"
