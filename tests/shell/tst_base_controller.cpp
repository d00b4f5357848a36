/*
 * Checks how a controller picks its theme colour and when it picks again. The colour depends on
 * the ThemeType preference, the two colour preferences and the process-wide answer set through
 * ThemeState. Preference changes reach a registered controller at once, while theme changes reach
 * it only with a notice posted on the event bus, so those tests drain the event loop before
 * comparing. The last test removes a controller from the registry and checks that its
 * subscriptions end with it.
 */
#include "app/core/base_controller.h"
#include "app/core/enums.h"
#include "app/core/event_bus.h"
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/core/theme_colors.h"
#include "tests/support/test_environment.h"

#include <QSignalSpy>
#include <QTest>

// Adds nothing to the base class, so what the tests see is BaseController's own behaviour.
class PageController : public BaseController
{
    Q_OBJECT
};

namespace {
constexpr QRgb kLight = 0xFF3498DB;
constexpr QRgb kDark = 0xFF656D78;

void drain()
{
    // Several passes, so that work queued while handling one event also runs. A fixed count also
    // suits checks that nothing happened, where there is no condition to wait for.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The root view's answer to "is the theme in force dark"; nullopt while there is none.
void setThemeInForce(std::optional<bool> dark)
{
    // An empty function stands for "no root view", which differs from a function that answers. The
    // lambda below copies the value because it outlives this call.
    if (!dark)
        ThemeState::setThemeInForceIsDark({});
    else
        ThemeState::setThemeInForceIsDark([dark]() { return dark; });
}
} // namespace

Q_DECLARE_METATYPE(std::optional<bool>)

class BaseControllerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The answer is shared by the whole process, so it is cleared after each test and each data
    // row.
    void cleanup() { setThemeInForce(std::nullopt); }
    void themePrimaryColor_data();
    void themePrimaryColor();
    void colourPreferenceReachesStartedControllers_data();
    void colourPreferenceReachesStartedControllers();
    void contextOkCorrectsEarlyColour();
    void closeResetsScrollAndEndsWatching();
};

void BaseControllerTest::themePrimaryColor_data()
{
    QTest::addColumn<int>("themeType");
    QTest::addColumn<std::optional<bool>>("darkInForce");
    QTest::addColumn<QRgb>("expected");
    // Types 1 and 2 are paired with the opposite theme in force, so these rows pass only if the
    // type outranks the theme.
    QTest::newRow("1: light colour") << 1 << std::optional<bool>(true) << kLight;
    QTest::newRow("2: dark colour") << 2 << std::optional<bool>(false) << kDark;
    QTest::newRow("0, dark theme in force") << 0 << std::optional<bool>(true) << kDark;
    QTest::newRow("0, light theme in force") << 0 << std::optional<bool>(false) << kLight;
    QTest::newRow("0, no root view yet") << 0 << std::optional<bool>() << kLight;
    QTest::newRow("unknown type follows the theme") << 7 << std::optional<bool>(true) << kDark;
}

void BaseControllerTest::themePrimaryColor()
{
    QFETCH(int, themeType);
    QFETCH(std::optional<bool>, darkInForce);
    QFETCH(QRgb, expected);
    TestEnvironment env;
    env.loadPrefs();
    PrefKeys::ThemeType.set(themeType);
    setThemeInForce(darkInForce);
    QCOMPARE(::themePrimaryColor().rgba(), expected);
    // A controller made now starts with that colour, without waiting for an event.
    PageController controller;
    QCOMPARE(controller.themeColor().rgba(), expected);
}

void BaseControllerTest::colourPreferenceReachesStartedControllers_data()
{
    QTest::addColumn<int>("themeType");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QRgb>("expected");
    QTest::addColumn<int>("notifications");
    // The preference holds 0xE74C3C without alpha; the controller's colour comes back opaque, as
    // 0xFFE74C3C.
    QTest::newRow("light colour changed under type 1") << 1 << "ColorPrimary" << QRgb(0xFFE74C3C) << 1;
    QTest::newRow("dark colour changed under type 2") << 2 << "ColorPrimaryDark" << QRgb(0xFFE74C3C) << 1;
    // The changed colour is not the one in use, so the old colour stays and no signal is sent.
    QTest::newRow("light colour changed under type 2") << 2 << "ColorPrimary" << kDark << 0;
}

void BaseControllerTest::colourPreferenceReachesStartedControllers()
{
    QFETCH(int, themeType);
    QFETCH(QString, key);
    QFETCH(QRgb, expected);
    QFETCH(int, notifications);
    TestEnvironment env;
    env.loadPrefs();
    PrefKeys::ThemeType.set(themeType);
    auto* controller = Registry::putInstance<PageController>(new PageController());
    // The spy must be attached before the preference changes. Its count is read without draining,
    // so the signal has to arrive inside setPref.
    QSignalSpy spy(controller, &BaseController::themeColorChanged);
    setPref(key, PrefValue(qint64(0xE74C3C)));
    QCOMPARE(controller->themeColor().rgba(), expected);
    QCOMPARE(spy.count(), notifications);
}

void BaseControllerTest::contextOkCorrectsEarlyColour()
{
    TestEnvironment env;
    env.loadPrefs();
    auto* controller = Registry::putInstance<PageController>(new PageController());
    QCOMPARE(controller->themeColor().rgba(), kLight);
    // The main page appears with a dark theme in force and tells the controllers.
    setThemeInForce(true);
    // Replacing the answer announces nothing; the controller keeps the colour it worked out
    // earlier until a notice arrives.
    QCOMPARE(controller->themeColor().rgba(), kLight);
    postAppEvent(AppNoticeEvent{AppNotice::contextOk});
    drain();
    QCOMPARE(controller->themeColor().rgba(), kDark);
    // Notices other than contextOk and themeChanged leave the colour alone.
    setThemeInForce(false);
    postAppEvent(AppNoticeEvent{AppNotice::refreshImage});
    drain();
    QCOMPARE(controller->themeColor().rgba(), kDark);
    postAppEvent(AppNoticeEvent{AppNotice::themeChanged});
    drain();
    QCOMPARE(controller->themeColor().rgba(), kLight);
}

void BaseControllerTest::closeResetsScrollAndEndsWatching()
{
    TestEnvironment env;
    env.loadPrefs();
    PrefKeys::ThemeType.set(1);
    // A QPointer, because removal leads to deletion: the scroll offset is read while the object
    // still exists, then the pointer turns null once the event loop has deleted it.
    QPointer<PageController> controller = Registry::putInstance<PageController>(new PageController());
    controller->setScrollOffset(300);
    Registry::remove<PageController>();
    QCOMPARE(controller->scrollOffset(), 0);
    QVERIFY(waitUntil([&]() { return controller.isNull(); }));
    // The deleted controller's listeners went with it: a change reaches nobody and crashes nothing.
    setPref(QStringLiteral("ColorPrimary"), PrefValue(qint64(0x112233)));
    postAppEvent(AppNoticeEvent{AppNotice::themeChanged});
    drain();
    // Counts the subscribers of the whole bus, so a listener left behind by the controller would
    // show here.
    QCOMPARE(EventBus::instance().subscriberCount(), 0);
}

QTEST_GUILESS_MAIN(BaseControllerTest)
#include "tst_base_controller.moc"
