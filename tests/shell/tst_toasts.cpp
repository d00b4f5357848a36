/*
 * Exercises toasts from the showToast call down to the label on screen: place, text, display time,
 * replacement and removal. Before each test a fresh environment and an exposed 640 by 480 window
 * are made, and WidgetServices::install ties the toast presenter to that window. The tests then
 * call showToast as the application would and inspect the result through overlay(). When the
 * window goes, the presenter goes too, which the last test relies on.
 */
#include "app/core/toast_util.h"
#include "app/shell/widget_services.h"
#include "app/widgets/toast_overlay.h"
#include "tests/support/test_environment.h"

#include <QLabel>
#include <QTest>

class ToastsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void placement_data();
    void placement();
    void secondToastReplacesFirst();
    void toastFadingOutGoesAtOnce();
    void disappearsAfterItsTime();
    void droppedWithoutRootView();

private:
    // The cast is unchecked, so this holds only while the installed presenter is a ToastOverlay.
    // Without a root window the presenter is null, and so is the result.
    ToastOverlay* overlay() const { return static_cast<ToastOverlay*>(ToastUtil::presenter()); }
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<QWidget> m_window;
};

void ToastsTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_window = std::make_unique<QWidget>();
    m_window->resize(640, 480);
    m_window->show();
    // Geometry and visibility are compared later, so the window must really be on screen before
    // the services are installed.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    WidgetServices::install(m_window.get());
}

void ToastsTest::cleanup()
{
    // The window goes first, so that its overlay is torn down while the environment still exists.
    // After a test that already dropped the window this line does nothing.
    m_window.reset();
    m_env.reset();
}

void ToastsTest::placement_data()
{
    QTest::addColumn<bool>("atTop");
    QTest::addColumn<int>("duration"); // 0: the default
    QTest::addColumn<int>("expectedDuration");
    QTest::newRow("bottom, default time") << false << 0 << 2300;
    QTest::newRow("top, 10 s") << true << 10000 << 10000;
}

void ToastsTest::placement()
{
    QFETCH(bool, atTop);
    QFETCH(int, duration);
    QFETCH(int, expectedDuration);
    // With 0 the call leaves out both arguments, so the default time and the default place at the
    // bottom are tested as well.
    if (duration)
        showToast(QStringLiteral("已复制"), duration, atTop);
    else
        showToast(QStringLiteral("已复制"));
    QLabel* toast = overlay()->currentToast();
    QVERIFY(toast);
    QVERIFY(toast->isVisible());
    QCOMPARE(toast->text(), QStringLiteral("已复制"));
    QCOMPARE(overlay()->displayTimeMs(), expectedDuration);
    const QRect g = toast->geometry();
    if (atTop)
        QCOMPARE(g.top(), 10);
    else
        QCOMPARE(m_window->height() - g.bottom() - 1, 20);
    // Whole pixels cannot centre each width exactly, so one pixel either way is accepted.
    QVERIFY(qAbs(g.center().x() - m_window->width() / 2) <= 1);
    // A long text wraps inside the margins of 50.
    showToast(QString(200, QChar(0x6B4C)));
    QVERIFY(overlay()->currentToast()->width() <= m_window->width() - 100);
}

void ToastsTest::secondToastReplacesFirst()
{
    showToast(QStringLiteral("第一条"), 5000, true);
    // A QPointer turns null if the label is deleted, so the check below accepts a replaced toast
    // that is either hidden or gone.
    QPointer<QLabel> first = overlay()->currentToast();
    showToast(QStringLiteral("第二条"));
    QVERIFY(first.isNull() || !first->isVisible());
    QCOMPARE(overlay()->visibleToastCount(), 1);
    QCOMPARE(overlay()->currentText(), QStringLiteral("第二条"));
    // The second keeps its own place and time.
    QVERIFY(!overlay()->isAtTop());
    QCOMPARE(overlay()->displayTimeMs(), 2300);
}

void ToastsTest::toastFadingOutGoesAtOnce()
{
    showToast(QStringLiteral("旧"), 30);
    QPointer<QLabel> first = overlay()->currentToast();
    // Its time is up and it is fading out when the next one comes.
    QVERIFY(waitUntil([&]() { return overlay()->currentToast() != first; }, 2000));
    // Makes sure the case is the intended one: the old label is no longer current but is still on
    // screen.
    QVERIFY(first && first->isVisible());
    showToast(QStringLiteral("新"));
    QVERIFY(first.isNull() || !first->isVisible());
    QCOMPARE(overlay()->visibleToastCount(), 1);
}

void ToastsTest::disappearsAfterItsTime()
{
    showToast(QStringLiteral("下载失败"), 50);
    QVERIFY(overlay()->isShowing());
    // The limit is far above the 50 ms display time, to leave room for the fade and a slow
    // machine.
    QVERIFY(waitUntil([&]() { return overlay()->visibleToastCount() == 0; }, 3000));
}

void ToastsTest::droppedWithoutRootView()
{
    m_window.reset(); // the presenter goes with its root
    QVERIFY(!ToastUtil::presenter());
    showToast(QStringLiteral("没有窗口"));
    // A toast without a presenter is dropped silently, with no log line.
    QVERIFY(m_env->logLines.isEmpty());
}

QTEST_MAIN(ToastsTest)
#include "tst_toasts.moc"
