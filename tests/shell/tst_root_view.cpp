/*
 * Runs the root view and its pages against a controllable desktop colour scheme and checks the
 * palette, the primary colour and the page on show. Some tests force the scheme through an
 * override; the others talk to a portal object on a private D-Bus daemon started in initTestCase.
 * That portal lives in its own thread, so it can answer while the application's thread is blocked.
 * If the bus or the portal cannot be set up, the reason is stored and the tests that need it skip
 * themselves.
 */
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/core/theme_colors.h"
#include "app/shell/app_service.h"
#include "app/shell/home_controller.h"
#include "app/shell/system_color_scheme.h"
#include "app/shell/ui/main_page.h"
#include "app/shell/ui/root_view.h"
#include "app/shell/ui/start_page.h"
#include "app/viewer/main_page_preparation.h"
#include "tests/support/test_environment.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusVariant>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <csignal>
#include <sys/prctl.h>

namespace {
// Opaque ARGB values, compared whole with rgba(), so a change in alpha fails as well.
constexpr QRgb kLight = 0xFF3498DB;
constexpr QRgb kDark = 0xFF656D78;

bool paletteIsDark()
{
    // Lightness runs from 0 to 255, so 128 splits the range in half.
    return qApp->palette().color(QPalette::Window).lightness() < 128;
}
} // namespace

// The desktop portal's settings interface as the desktop offers it: Read answers the colour
// scheme (1 dark, 2 light), SettingChanged announces a switch.
class StandInPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Atomic because the test thread writes it while Read runs in the portal's thread.
    std::atomic<uint> scheme{2};
    void announce(uint value)
    {
        // Stored before the signal is queued, so a Read prompted by the signal already gets the
        // new value.
        scheme = value;
        // Queued to the portal's own thread, since the object lives there; announce returns before
        // the signal has gone out.
        QMetaObject::invokeMethod(this, [this, value]() {
            Q_EMIT SettingChanged(QStringLiteral("org.freedesktop.appearance"),
                                  QStringLiteral("color-scheme"), QDBusVariant(QVariant::fromValue(value)));
        });
    }
public Q_SLOTS:
    // The answer is a variant inside a variant, the shape in which the portal's Read delivers its
    // values.
    QDBusVariant Read(const QString& group, const QString& key)
    {
        if (group != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(0u))));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(uint(scheme)))));
    }
Q_SIGNALS:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);
};

class RootViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void qtTextsInChinese();
    void startPageKeepsLightColourInDarkDesktop();
    void mainPageIsBuiltBeneathTheStartPage();
    void takesPortalAnswerThatCameAfterTheFirstTheme();
    void followsDesktopSchemeSwitch_data();
    void followsDesktopSchemeSwitch();
    void desktopThemeChangeAsksThePortalAgain();

private:
    QProcess m_bus;
    QThread m_portalThread;
    StandInPortal* m_portal = nullptr;
    // Empty while bus and portal work; otherwise the text the portal tests give as their reason to
    // skip.
    QString m_busFailure;
};

void RootViewTest::initTestCase()
{
    // A private session bus, so the portal the app listens to is the stand-in alone.
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
        m_busFailure = QStringLiteral("dbus-daemon is not installed (Debian package dbus-daemon)");
        return;
    }
    // The bus goes with the test, also when the test dies.
    m_bus.setChildProcessModifier([]() { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // With --nofork the daemon stays the direct child of this QProcess, so terminate() reaches it.
    // --print-address writes the address to standard output, where it is read below.
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (!m_bus.waitForStarted(5000) || !m_bus.waitForReadyRead(5000)) {
        m_busFailure = QStringLiteral("dbus-daemon gave no address");
        return;
    }
    const QByteArray address = m_bus.readLine().trimmed();
    // Set before any RootView is built, so that a session connection opened by the view goes to
    // the private bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    m_portal = new StandInPortal;
    // The object has no parent, which moveToThread requires.
    m_portal->moveToThread(&m_portalThread);
    m_portalThread.start();
    // Registered from its own thread, so that Read is answered while the app's thread waits.
    QMetaObject::invokeMethod(
        m_portal,
        [this, address]() {
            // A connection with its own name, apart from the application's session connection, so
            // the calls really cross the bus.
            auto portalBus =
                QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("stand-in portal"));
            // The object is registered before the name is taken, so whoever finds the name also
            // finds the object behind it.
            if (!portalBus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), m_portal,
                                          QDBusConnection::ExportAllSlots |
                                              QDBusConnection::ExportAllSignals) ||
                !portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
                // Written from the portal's thread, but the blocking call holds the test thread
                // until it is done, so no test reads it half written.
                m_busFailure = QStringLiteral("the stand-in portal could not take its name: ") +
                               portalBus.lastError().message();
            }
        },
        Qt::BlockingQueuedConnection);
}

void RootViewTest::cleanupTestCase()
{
    // Null when the bus never came up; then there is nothing to take down in the other thread.
    if (m_portal) {
        QMetaObject::invokeMethod(
            m_portal,
            [this]() {
                // Disconnected and deleted in the thread the object belongs to, and finished
                // before quit() ends the event loop that runs this.
                QDBusConnection::disconnectFromBus(QStringLiteral("stand-in portal"));
                delete m_portal;
            },
            Qt::BlockingQueuedConnection);
    }
    m_portalThread.quit();
    m_portalThread.wait();
    m_bus.terminate();
    m_bus.waitForFinished(3000);
}

void RootViewTest::cleanup()
{
    // The scheme object is shared by the whole process. An override left behind by a dark test
    // would hide the portal from the next one; cleanup also runs after a failed test.
    SystemColorScheme::instance().setOverride({});
}

void RootViewTest::qtTextsInChinese()
{
    RootView root;
    // Checked before the possible skip, so the locale is tested even where the catalogues are
    // missing.
    QCOMPARE(QLocale().name(), QStringLiteral("zh_CN"));
    const QString catalogue =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm");
    if (!QFileInfo::exists(catalogue))
        QSKIP("Qt's Chinese catalogues are not installed (Debian package qt6-translations-l10n)");
    QLineEdit field;
    field.setText(QStringLiteral("诗歌"));
    // The caller owns the menu that createStandardContextMenu returns.
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    // filter() matches parts of a text, so a mnemonic or shortcut after the word does no harm.
    QVERIFY2(texts.filter(QStringLiteral("复制")).size() == 1, qPrintable(texts.join(QLatin1Char(','))));
    QVERIFY2(texts.filter(QStringLiteral("粘贴")).size() == 1, qPrintable(texts.join(QLatin1Char(','))));
}

void RootViewTest::startPageKeepsLightColourInDarkDesktop()
{
    TestEnvironment env;
    SystemColorScheme::instance().setOverride([]() { return true; });
    QWidget host;
    auto* root = new RootView(&host);
    root->resize(800, 600);
    QVERIFY(root->darkInForce());
    QVERIFY(paletteIsDark());
    // The palette is dark already, yet the primary colour stays light until there is a main page.
    QCOMPARE(themePrimaryColor().rgba(), kLight);

    auto* page = new MainPage(root);
    root->setPage(page);
    QCOMPARE(themePrimaryColor().rgba(), kDark);
    // The controller takes the colour later than the theme does, hence the wait.
    QVERIFY(waitUntil([&]() { return page->homeController()->themeColor().rgba() == kDark; }));
}

void RootViewTest::mainPageIsBuiltBeneathTheStartPage()
{
    TestEnvironment env;
    SystemColorScheme::instance().setOverride([]() { return true; });
    QWidget host;
    auto* root = new RootView(&host);
    root->resize(800, 600);
    auto* start = new StartPage(nullptr, root);
    root->setPage(start);
    // The hand-over asks for it once the books are loaded; the start page must reach the
    // screen first, so nothing is built before its first frame.
    Registry::service<MainPagePreparation>()->prepareMainPage();
    // Gives a build that comes too early its chance to happen; the host is not shown yet, so no
    // frame has been drawn.
    QCoreApplication::processEvents();
    QVERIFY(!root->findChild<MainPage*>());
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QVERIFY(waitUntil([root]() { return root->findChild<MainPage*>() != nullptr; }));
    auto* prepared = root->findChild<MainPage*>();
    QCOMPARE(root->page(), start);
    // Already at full size while still beneath the start page.
    QCOMPARE(prepared->size(), root->size());
    // The main page exists, so the bars take the dark colour; the start page shown keeps its own.
    QCOMPARE(themePrimaryColor().rgba(), kDark);
    // grab() renders the start page alone, so the pixel near its corner shows that page's own
    // background.
    QCOMPARE(start->grab().toImage().pixel(2, 2), kLight);

    root->showMainPage();
    QCOMPARE(root->page(), prepared);
    // A page brought up with its updates still off would be visible but never painted.
    QVERIFY(prepared->isVisible() && prepared->updatesEnabled());
    // Showing must reuse the prepared page; a second build would make this 2.
    QCOMPARE(root->findChildren<MainPage*>().size(), 1);
}

void RootViewTest::followsDesktopSchemeSwitch_data()
{
    QTest::addColumn<int>("themeType");
    QTest::addColumn<bool>("follows");
    QTest::newRow("0 follows the desktop") << 0 << true;
    QTest::newRow("1 stays light") << 1 << false;
}

void RootViewTest::followsDesktopSchemeSwitch()
{
    QFETCH(int, themeType);
    QFETCH(bool, follows);
    if (!m_busFailure.isEmpty())
        QSKIP(qPrintable(m_busFailure));
    TestEnvironment env;
    PrefKeys::ThemeType.set(themeType);
    // Set without a signal, so the view can learn it by asking alone.
    m_portal->scheme = 2;
    QWidget host;
    auto* root = new RootView(&host);
    auto* page = new MainPage(root);
    root->setPage(page);
    HomeController* home = page->homeController();
    QVERIFY(!root->darkInForce());
    QVERIFY(waitUntil([&]() { return home->themeColor().rgba() == kLight; }));

    m_portal->announce(1);
    if (follows) {
        QVERIFY(waitUntil([&]() { return root->darkInForce(); }));
        QVERIFY(paletteIsDark());
        QVERIFY(waitUntil([&]() { return home->themeColor().rgba() == kDark; }));
    } else {
        // Something that must not happen cannot be waited for, so the signal gets 300 ms to arrive
        // before the checks.
        QTest::qWait(300);
        QVERIFY(!root->darkInForce());
        QVERIFY(!paletteIsDark());
        QCOMPARE(home->themeColor().rgba(), kLight);
    }

    // And back to light: a later switch is seen as well.
    m_portal->announce(2);
    // In the row that stays light this holds at once; in the other it proves that a second signal
    // is taken too.
    QVERIFY(waitUntil([&]() { return !root->darkInForce(); }));
    QVERIFY(waitUntil([&]() { return home->themeColor().rgba() == kLight; }));
}

void RootViewTest::desktopThemeChangeAsksThePortalAgain()
{
    if (!m_busFailure.isEmpty())
        QSKIP(qPrintable(m_busFailure));
    TestEnvironment env;
    // Starts from light whatever an earlier test left in the portal.
    m_portal->announce(2);
    QWidget host;
    auto* root = new RootView(&host);
    auto* page = new MainPage(root);
    root->setPage(page);
    QVERIFY(waitUntil([&]() { return !root->darkInForce(); }));

    // The desktop went dark without a signal that reached the app; its theme change tells.
    m_portal->scheme = 1;
    // Without the event below, the new value must go unnoticed.
    QTest::qWait(100);
    QVERIFY(!root->darkInForce());
    QEvent themeChange(QEvent::ThemeChange);
    // Sent to the top-level host, not to the view inside it.
    QCoreApplication::sendEvent(&host, &themeChange);
    QVERIFY(waitUntil([&]() { return root->darkInForce(); }));
    QVERIFY(waitUntil([&]() { return page->homeController()->themeColor().rgba() == kDark; }));
}

void RootViewTest::takesPortalAnswerThatCameAfterTheFirstTheme()
{
    if (!m_busFailure.isEmpty())
        QSKIP(qPrintable(m_busFailure));
    TestEnvironment env;
    PrefKeys::ThemeType.set(0);
    // A dark desktop behind a light palette: the view is built on the palette's guess and takes
    // the portal's answer when it comes, without waiting for it.
    m_portal->scheme = 1;
    QWidget host;
    auto* root = new RootView(&host);
    // No event loop has run since the constructor, so a late answer cannot have been applied yet.
    QVERIFY(!root->darkInForce());
    QVERIFY(waitUntil([&]() { return root->darkInForce(); }));
    QVERIFY(paletteIsDark());
    m_portal->announce(2);
    QVERIFY(waitUntil([&]() { return !root->darkInForce(); }));
}

QTEST_MAIN(RootViewTest)
#include "tst_root_view.moc"
