/*
 * Checks the button that leads back to the main page, from its creation by backToMainAction() to
 * the change of page. The button depends on a MainViewReturn served in the Registry: without one
 * it stays hidden, with one a click switches the main page and hides the words editor.
 */
#include "app/core/event_bus.h"
#include "app/core/registry.h"
#include "app/shell/home_controller.h"
#include "app/shell/home_main_view_return.h"
#include "app/songs/model/panel_event.h"
#include "app/widgets/page_controls.h"
#include "tests/support/test_environment.h"

#include <QTest>
#include <QToolButton>

// The "返回主界面" button of the other main pages and the main page's way back behind it.
class MainViewReturnTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void hiddenWhileNothingIsServed();
    void returnsToTheScorePage_data();
    void returnsToTheScorePage();
};

void MainViewReturnTest::hiddenWhileNothingIsServed()
{
    TestEnvironment env;
    QWidget bar;
    QToolButton* button = backToMainAction(&bar);
    // A child of an unshown parent is invisible anyway, so the bar must be shown for the next
    // check to mean something.
    bar.show();
    QVERIFY(!button->isVisible());
    button->click(); // nothing served: nothing to call
}

void MainViewReturnTest::returnsToTheScorePage_data()
{
    QTest::addColumn<bool>("editorShown");
    QTest::newRow("a shown words editor is hidden first") << true;
    QTest::newRow("no editor: only the page changes") << false;
}

void MainViewReturnTest::returnsToTheScorePage()
{
    QFETCH(bool, editorShown);
    TestEnvironment env;
    // Parent of the objects the factories make, so they are deleted with it. Plain QObjects are
    // enough here, as no widget is looked at.
    QObject panels;
    auto* home = Registry::putInstance<HomeController>(new HomeController());
    QObject* lists = new QObject(&panels);
    home->mainPages()->setFactory(HomeController::MainPage::homeTabs,
                                  [&panels]() { return new QObject(&panels); });
    home->mainPages()->setFactory(HomeController::MainPage::songLists, [lists]() { return lists; });
    home->wordPanels()->setFactory(HomeController::WordPanel::wordsEdit,
                                   [&panels]() { return new QObject(&panels); });
    // Builds the editor without showing it; only the toggle below does that.
    QObject* editor = home->wordPanels()->ensure(HomeController::WordPanel::wordsEdit);
    home->mainPages()->open(HomeController::MainPage::songLists);
    if (editorShown)
        home->wordPanels()->toggle(editor);
    QCOMPARE(home->wordPanels()->isShown(editor), editorShown);
    // The song lists are at index 1 and the home tabs at 0, so the click has a page change to
    // make.
    QCOMPARE(home->mainPages()->index(), 1);

    QList<PanelEvent> events;
    QObject context;
    // Subscribed after the editor was toggled, so only events caused by the click are collected.
    EventStream<PanelEvent>().subscribe(&context,
                                        [&events](const PanelEvent& event) { events.append(event); });
    // Serves the way back until the end of the scope, and before the button is made.
    Registry::Serving<MainViewReturn> served(std::make_shared<HomeMainViewReturn>(home));
    QWidget bar;
    QToolButton* button = backToMainAction(&bar);
    bar.show();
    QVERIFY(button->isVisible());
    QCOMPARE(button->toolTip(), QStringLiteral("返回主界面"));
    button->click();
    QCoreApplication::processEvents();

    QCOMPARE(home->mainPages()->index(), 0);
    QVERIFY(!home->wordPanels()->isShown(editor));
    // Hiding a shown editor is announced once, with shown false; with no editor on show nothing is
    // announced.
    QCOMPARE(events.size(), editorShown ? 1 : 0);
    if (editorShown) {
        QCOMPARE(events.constFirst().kind, PanelKind::wordsEdit);
        QVERIFY(!events.constFirst().shown);
    }
}

QTEST_MAIN(MainViewReturnTest)
#include "tst_main_view_return.moc"
