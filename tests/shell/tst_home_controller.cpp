#include "app/core/event_bus.h"
#include "app/core/files.h"
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/core/time_utils.h"
#include "app/library/model/show_score_event.h"
#include "app/platform/plugin_registrar.h"
#include "app/shell/close_cleanup.h"
#include "app/shell/home_controller.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_environment.h"

#include <QMetaEnum>
#include <QSignalSpy>
#include <QTest>

namespace {
using Panel = HomeController::SidePanel;

// Panels are plain objects here: the controller never looks inside them.
HomeController* makeHome(QObject* panels)
{
    // putInstance() hands back the controller it has registered; the tests use that pointer and do
    // not delete it.
    auto* home = Registry::putInstance<HomeController>(new HomeController());
    // favorites and bookChooser get no factory here: one test relies on the gap and another fills
    // it itself.
    for (Panel kind : {Panel::sideMenu, Panel::history, Panel::sameName, Panel::description, Panel::search}) {
        home->sidePanels()->setFactory(kind, [panels, kind]() {
            // Each factory run adds a child to panels, so the number of children tells how many
            // panels were really made.
            auto* panel = new QObject(panels);
            panel->setObjectName(QString::fromLatin1(QMetaEnum::fromType<Panel>().valueToKey(int(kind))));
            return panel;
        });
    }
    return home;
}

void drain()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}
} // namespace

class HomeControllerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void panelWidthsAndLayouts_data();
    void panelWidthsAndLayouts();
    void openingTogglesAndKeepsIndices();
    void bookPanelRequests_data();
    void bookPanelRequests();
    void openerWithoutFactoryDoesNothing();
    void hideHookRunsForShownPanel();
    void backSequence();
    void pickedScoreIsPostedAndNarrowPanelHides_data();
    void pickedScoreIsPostedAndNarrowPanelHides();
    void windowResizeStoresLayoutSizeAsReals();
    void windowCloseCleansUpOnceAndDestroys();
    void wordPanelsAndMainPages();
};

void HomeControllerTest::panelWidthsAndLayouts_data()
{
    // The rows sit on or next to a limit. Up to 500 the panel takes the full width, from 501 it is
    // 320; the wide layout begins above 650, and a pick hides the panel only below 500.
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("panelWidth");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<bool>("hidesAfterPick");
    QTest::newRow("499: full width, narrow, hides after a pick") << 499.0 << 499.0 << false << true;
    QTest::newRow("500: full width, narrow, stays after a pick") << 500.0 << 500.0 << false << false;
    QTest::newRow("501: 320, narrow") << 501.0 << 320.0 << false << false;
    QTest::newRow("650: 320, still narrow") << 650.0 << 320.0 << false << false;
    QTest::newRow("651: 320, wide") << 651.0 << 320.0 << true << false;
}

void HomeControllerTest::panelWidthsAndLayouts()
{
    QFETCH(double, width);
    QFETCH(double, panelWidth);
    QFETCH(bool, wide);
    QFETCH(bool, hidesAfterPick);
    TestEnvironment env;
    QObject panels;
    auto* home = makeHome(&panels);
    home->setLayoutSize(width, 700);
    QCOMPARE(home->isWideLayout(), wide);
    QCOMPARE(home->sidePanels()->hidesAfterPick(), hidesAfterPick);
    home->sidePanels()->openHistoryPanel();
    QCOMPARE(home->sidePanels()->width(), panelWidth);
    // The side menu is 280 in every layout.
    home->sidePanels()->openSideMenu();
    // The menu is opened while history is shown, so this is a switch and must not hide the group.
    QVERIFY(home->sidePanels()->shown());
    QCOMPARE(home->sidePanels()->width(), 280.0);
}

void HomeControllerTest::openingTogglesAndKeepsIndices()
{
    TestEnvironment env;
    QObject panels;
    auto* home = makeHome(&panels);
    home->setLayoutSize(900, 700);
    // Opened first, history gets index 0 and the menu index 1: panels are numbered in the order
    // they are made.
    QObject* history = home->sidePanels()->openHistoryPanel();
    QVERIFY(home->sidePanels()->isActive(history));
    QObject* menu = home->sidePanels()->openSideMenu();
    // Another panel switches without hiding the group.
    QVERIFY(home->sidePanels()->shown());
    QVERIFY(home->sidePanels()->isActive(menu));
    QVERIFY(!home->sidePanels()->isActive(history));
    QCOMPARE(home->sidePanels()->index(), 1);
    // The shown panel again hides it; it is the same object, made once.
    QCOMPARE(home->sidePanels()->openSideMenu(), menu);
    QVERIFY(!home->sidePanels()->shown());
    QVERIFY(!home->sidePanels()->isActive(menu));
    home->sidePanels()->open(Panel::search);
    // The list follows the order of first opening, and hiding or switching takes nothing out of
    // it.
    QCOMPARE(home->sidePanels()->panels(),
             (QList<QObject*>{history, menu, home->sidePanels()->panelOf(Panel::search)}));
    // The group is showing search now, so this switches back to history, with the same object and
    // the same index as before.
    QCOMPARE(home->sidePanels()->openHistoryPanel(), history);
    QCOMPARE(home->sidePanels()->index(), 0);
    // history, menu and search: three factory runs, although openers were called five times.
    QCOMPARE(panels.children().size(), 3);
}

void HomeControllerTest::openerWithoutFactoryDoesNothing()
{
    TestEnvironment env;
    QObject panels;
    auto* home = makeHome(&panels);
    QVERIFY(!home->sidePanels()->hasOpener(Panel::favorites));
    // Without a factory open() returns null, and the group must stay hidden and empty.
    QCOMPARE(home->sidePanels()->open(Panel::favorites), nullptr);
    QVERIFY(!home->sidePanels()->shown());
    QVERIFY(home->sidePanels()->panels().isEmpty());
}

void HomeControllerTest::hideHookRunsForShownPanel()
{
    TestEnvironment env;
    QObject panels;
    auto* home = makeHome(&panels);
    QObject* history = home->sidePanels()->openHistoryPanel();
    int hooked = 0;
    // The hook belongs to one panel object, so that panel has to exist before the hook is set.
    home->sidePanels()->setHideHook(history, [&hooked]() { ++hooked; });
    home->sidePanels()->closeTap();
    QVERIFY(!home->sidePanels()->shown());
    QCOMPARE(hooked, 1);
}

void HomeControllerTest::backSequence()
{
    TestEnvironment env;
    env.loadPrefs();
    FakePlatform platform;
    PluginRegistrar::setMainRegistrar(&platform.registrar);
    QDateTime now = QDateTime::fromString(QStringLiteral("2024-05-01T10:00:00"), Qt::ISODate);
    // The lambda reads now by reference, so changing now below moves the controller's clock
    // without waiting.
    Clock::setNowOverride([&now]() { return now; });
    QObject panels;
    auto* home = makeHome(&panels);
    int cleanups = 0;
    // Serves the cleanup while this object is in scope; its one step just counts the runs.
    Registry::Serving<CloseCleanup> cleanup(
        std::make_shared<CloseCleanup>(std::vector<CloseCleanup::Step>{[&cleanups]() { ++cleanups; }}));
    bool zoomed = true;
    // Answers true once, while zoomed, and false afterwards; true means the request was used up
    // and goes no further.
    const int handler = home->addBackHandler([&zoomed]() {
        const bool handled = zoomed;
        zoomed = false;
        return handled;
    });
    QSignalSpy snacks(home, &HomeController::snackBarRequested);

    home->sidePanels()->openHistoryPanel();
    // Had the handler been asked here as well, zoomed would already be false and the next request
    // would bring the hint.
    home->backRequest(); // hides the panel only
    QVERIFY(!home->sidePanels()->shown());
    QVERIFY(snacks.isEmpty());
    home->backRequest(); // the handler resets the zoom
    QVERIFY(snacks.isEmpty());
    home->backRequest(); // the exit hint
    QCOMPARE(snacks.size(), 1);
    QCOMPARE(snacks.at(0).at(0).toString(), QStringLiteral("退出"));
    QCOMPARE(snacks.at(0).at(1).toString(), QStringLiteral("再次按下以关闭应用程序"));
    QCOMPARE(snacks.at(0).at(2).toInt(), 2000);
    // The wait counts from the first hint, now 2001 ms ago, so the press starts over and shows a
    // second hint.
    now = now.addMSecs(2001); // too late: the hint again
    home->backRequest();
    QCOMPARE(snacks.size(), 2);
    QVERIFY(!platform.windowManager->destroyed);
    // The count now starts at the second hint, and exactly 2000 ms is still in time.
    now = now.addMSecs(2000); // within 2 s: leave
    home->backRequest();
    QCOMPARE(cleanups, 1);
    QVERIFY(platform.windowManager->destroyed);
    QVERIFY(!home->lastBackPress());
    home->removeBackHandler(handler);
    // platform is destroyed at the end of this test, so the registrar pointer must not outlive it.
    PluginRegistrar::setMainRegistrar(nullptr);
}

void HomeControllerTest::pickedScoreIsPostedAndNarrowPanelHides_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("stillShown");
    QTest::newRow("499 hides") << 499.0 << false;
    QTest::newRow("500 keeps") << 500.0 << true;
    QTest::newRow("900 keeps") << 900.0 << true;
}

void HomeControllerTest::pickedScoreIsPostedAndNarrowPanelHides()
{
    QFETCH(double, width);
    QFETCH(bool, stillShown);
    TestEnvironment env;
    QObject panels;
    auto* home = makeHome(&panels);
    home->setLayoutSize(width, 600);
    home->sidePanels()->openHistoryPanel();
    SongPtr posted;
    QObject context;
    eventsOfType<ShowScoreEvent>().subscribe(&context,
                                             [&posted](const ShowScoreEvent& e) { posted = e.song; });
    auto song = SongPtr::create();
    song->no = 7;
    home->scoreOpeners()->postEventAndCloseNarrowPanel(song);
    // Checked before drain(): hiding happens within the call, while the event reaches its
    // subscriber once the loop runs.
    QCOMPARE(home->sidePanels()->shown(), stillShown);
    drain();
    QCOMPARE(posted, song);
}

void HomeControllerTest::windowResizeStoresLayoutSizeAsReals()
{
    TestEnvironment env;
    env.loadPrefs();
    FakePlatform platform;
    PluginRegistrar::setMainRegistrar(&platform.registrar);
    QObject panels;
    auto* home = makeHome(&panels);
    // Close prevention must be on as soon as the controller exists, or the window could close
    // before the cleanup has run.
    QVERIFY(platform.windowManager->preventClose);
    home->setLayoutSize(1024, 700);
    // The signal comes after the size was set, so there is a size of 1024 by 700 to store.
    Q_EMIT platform.windowManager->resized();
    drain();
    QVERIFY(Preferences::instance().flush());
    const QByteArray file = readFileText(env.prefsPath()).toUtf8();
    // The .0 matters: 1024 written as a plain whole number would fail here, as the values must be
    // stored as reals.
    QVERIFY2(file.contains("\"WindowWidth\":1024.0") && file.contains("\"WindowHeight\":700.0"),
             file.constData());
    PluginRegistrar::setMainRegistrar(nullptr);
}

void HomeControllerTest::windowCloseCleansUpOnceAndDestroys()
{
    TestEnvironment env;
    env.loadPrefs();
    FakePlatform platform;
    PluginRegistrar::setMainRegistrar(&platform.registrar);
    QObject panels;
    makeHome(&panels);
    int cleanups = 0;
    Registry::Serving<CloseCleanup> cleanup(
        std::make_shared<CloseCleanup>(std::vector<CloseCleanup::Step>{[&cleanups]() { ++cleanups; }}));
    Q_EMIT platform.windowManager->closeRequested();
    // A repeated request must not run the cleanup steps again.
    Q_EMIT platform.windowManager->closeRequested();
    QCOMPARE(cleanups, 1);
    QVERIFY(platform.windowManager->destroyed);
    PluginRegistrar::setMainRegistrar(nullptr);
}

void HomeControllerTest::wordPanelsAndMainPages()
{
    TestEnvironment env;
    QObject panels;
    auto* home = makeHome(&panels);
    QObject* tabs = new QObject(&panels);
    QObject* lists = new QObject(&panels);
    home->mainPages()->setFactory(HomeController::MainPage::homeTabs, [tabs]() { return tabs; });
    home->mainPages()->setFactory(HomeController::MainPage::songLists, [lists]() { return lists; });
    home->wordPanels()->setFactory(HomeController::WordPanel::lyrics,
                                   [&panels]() { return new QObject(&panels); });
    // homeTabs is present without being opened, while songLists joins the pages when it is first
    // opened.
    QCOMPARE(home->mainPages()->pages(), QList<QObject*>{tabs});
    QObject* lyrics = home->wordPanels()->ensure(HomeController::WordPanel::lyrics);
    home->wordPanels()->toggle(lyrics);
    QVERIFY(home->wordPanels()->isShown(lyrics));
    home->sidePanels()->openHistoryPanel();
    // A main page opener hides both panel groups.
    QCOMPARE(home->mainPages()->open(HomeController::MainPage::songLists), lists);
    QCOMPARE(home->mainPages()->index(), 1);
    QVERIFY(!home->sidePanels()->shown());
    QVERIFY(!home->wordPanels()->shown());
    home->mainPages()->selectFirstTab();
    QCOMPARE(home->mainPages()->index(), 0);
}

void HomeControllerTest::bookPanelRequests_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("shownAfter");
    // The limit differs from the one for a picked score: at 600 and 650 a pick would leave a panel
    // open, yet the close request hides the chooser. Both widths are narrow layouts, while 1000 is
    // a wide one.
    QTest::newRow("a pick hides the chooser at 600") << 600.0 << int(PanelRequestAction::close) << false;
    QTest::newRow("a pick hides it at 650") << 650.0 << int(PanelRequestAction::close) << false;
    QTest::newRow("it stays at 1000") << 1000.0 << int(PanelRequestAction::close) << true;
    QTest::newRow("an open never hides it") << 600.0 << int(PanelRequestAction::open) << true;
}

void HomeControllerTest::bookPanelRequests()
{
    QFETCH(double, width);
    QFETCH(int, action);
    QFETCH(bool, shownAfter);
    TestEnvironment env;
    QObject panels;
    auto* home = makeHome(&panels);
    home->sidePanels()->setFactory(Panel::bookChooser, [&panels]() { return new QObject(&panels); });
    home->setLayoutSize(width, 700);
    QObject* chooser = home->sidePanels()->openCataloguePanel();
    QVERIFY(home->sidePanels()->isActive(chooser));
    postAppEvent(PanelRequestEvent{PanelRequestKind::book, static_cast<PanelRequestAction>(action)});
    // The request travels over the bus, so the loop has to run before the panel can be checked.
    QTest::qWait(50);
    QCOMPARE(home->sidePanels()->isActive(chooser), shownAfter);
    // An open request opens the chooser from another panel.
    home->sidePanels()->openHistoryPanel();
    // Called directly, without the bus, so the effect is there at once.
    home->scoreOpeners()->handlePanelRequest(
        PanelRequestEvent{PanelRequestKind::book, PanelRequestAction::open});
    QVERIFY(home->sidePanels()->isActive(chooser));
}

QTEST_GUILESS_MAIN(HomeControllerTest)
#include "tst_home_controller.moc"
