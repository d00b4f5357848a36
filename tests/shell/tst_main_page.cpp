/*
 * Builds the main page in a shown host window and checks where its panels, bars and overlays sit
 * and how they react to taps, presses and full screen. The tests act mostly through the
 * HomeController that Window hands out, then read the resulting widgets from the page. Layout rows
 * use 650 and 651, the widths on either side of the switch between the narrow and the wide layout.
 * A TestEnvironment is made before the Window in each test, so the page is destroyed while its
 * environment still exists.
 */
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/library/catalogue_index_controller.h"
#include "app/library/song_book_store.h"
#include "app/library/ui/catalogue_index_panel.h"
#include "app/shell/home_controller.h"
#include "app/shell/ui/bar_button.h"
#include "app/shell/ui/home_tab_bar.h"
#include "app/shell/ui/home_tabs_page.h"
#include "app/shell/ui/main_page.h"
#include "app/shell/ui/side_menu_panel.h"
#include "app/shell/ui/snack_bar.h"
#include "app/viewer/score_controller.h"
#include "app/viewer/ui/score_area.h"
#include "app/viewer/ui/score_toolbar.h"
#include "tests/library/library_test_support.h"
#include "tests/support/test_environment.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {
// Pages are laid out by their parent's size; a window of that size stands in for the host's.
struct Window
{
    // The host puts no layout on the page, so both get the size by hand, the host first because
    // the page reads it. Events are processed once so that geometry can be compared as soon as the
    // constructor returns. The default height of 700 is built into the numbers the tests expect.
    explicit Window(int width, int height = 700)
    {
        page = new MainPage(&host);
        host.resize(width, height);
        page->resize(width, height);
        host.show();
        QCoreApplication::processEvents();
    }
    // A value member, so the page goes with it as its child and needs no delete.
    QWidget host;
    MainPage* page = nullptr;
    HomeController* home() const { return page->homeController(); }
    // Takes the first main page, so the list must not be empty; the cast gives null when that page
    // is of another type.
    HomeTabsPage* tabs() const
    {
        return qobject_cast<HomeTabsPage*>(home()->mainPages()->pages().constFirst());
    }
};
} // namespace

class MainPageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sidePanelPlacement_data();
    void sidePanelPlacement();
    void dimmingLayerTapHides();
    void barsFollowWidth_data();
    void barsFollowWidth();
    void fullScreenBarsFloatAndHide();
    void fullScreenLiftsScoreOverlays_data();
    void fullScreenLiftsScoreOverlays();
    void tabsWithoutOpenerAreHidden();
    void longPressHeldWhileTheLoopWasBusy_data();
    void longPressHeldWhileTheLoopWasBusy();
    void sideMenuShowsOnlyOfferedEntries();
    void snackBarsQueue();
    void catalogueIndexOpensOnTheShownScore();
};

// 650 is the last narrow width and 651 the first wide one. In the wide row the content starts at
// 280, exactly the panel's width, so nothing is covered and no dimming is needed.
void MainPageTest::sidePanelPlacement_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("dimmed");
    QTest::addColumn<int>("contentX");
    QTest::newRow("650 narrow: over the content, dimmed") << 650 << true << 0;
    QTest::newRow("651 wide: beside the content") << 651 << false << 280;
}

void MainPageTest::sidePanelPlacement()
{
    QFETCH(int, width);
    QFETCH(bool, dimmed);
    QFETCH(int, contentX);
    TestEnvironment env;
    Window window(width);
    // layoutWidth() is a double and QCOMPARE wants the same type on both sides, hence the cast.
    QCOMPARE(window.home()->layoutWidth(), double(width));
    window.home()->sidePanels()->openSideMenu();
    QCoreApplication::processEvents();
    QWidget* side = window.page->sidePanelGroup();
    QVERIFY(side->isVisible());
    // The panel has the same place and size in both rows; only the content and the dimming differ.
    QCOMPARE(side->geometry(), QRect(0, 0, 280, 700));
    QCOMPARE(window.page->dimmingLayer()->isVisible(), dimmed);
    QCOMPARE(window.page->contentArea()->x(), contentX);
    // The content gives up just what it is shifted by: 650 - 0 = 650 when narrow, 651 - 280 = 371
    // when wide.
    QCOMPARE(window.page->contentArea()->width(), width - contentX);
}

void MainPageTest::dimmingLayerTapHides()
{
    TestEnvironment env;
    // 480 is in the narrow range, where the open panel comes with the dimming layer that the tap
    // needs.
    Window window(480);
    window.home()->sidePanels()->openSideMenu();
    QCoreApplication::processEvents();
    // The point is in the layer's own coordinates, with x beyond the 280 that the panel takes.
    QTest::mouseClick(window.page->dimmingLayer(), Qt::LeftButton, {}, QPoint(400, 300));
    // No events are processed between the tap and these checks, so the hiding must be complete
    // when the click returns.
    QVERIFY(!window.home()->sidePanels()->shown());
    QVERIFY(!window.page->sidePanelGroup()->isVisible());
    QVERIFY(!window.page->dimmingLayer()->isVisible());
}

void MainPageTest::barsFollowWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("twoBars");
    QTest::newRow("650: toolbar on top, tabs below the score") << 650 << true;
    QTest::newRow("651: one bar with the tabs in a 280 box") << 651 << false;
}

// One tab bar serves both layouts and changes its parent between the bottom and the top bar. Its
// geometry is therefore relative to whichever bar holds it.
void MainPageTest::barsFollowWidth()
{
    QFETCH(int, width);
    QFETCH(bool, twoBars);
    TestEnvironment env;
    Window window(width);
    HomeTabsPage* tabs = window.tabs();
    QVERIFY(tabs);
    QCOMPARE(tabs->topBar()->geometry(), QRect(0, 0, width, 46));
    QCOMPARE(tabs->bottomBar()->isVisible(), twoBars);
    if (twoBars) {
        QCOMPARE(tabs->bottomBar()->geometry(), QRect(0, 700 - 46, width, 46));
        QCOMPARE(tabs->tabBar()->parentWidget(), tabs->bottomBar());
        // The three parts fill the height without gap or overlap: 46 + 608 + 46 = 700.
        QCOMPARE(tabs->scoreArea()->geometry(), QRect(0, 46, width, 700 - 92));
    } else {
        QCOMPARE(tabs->tabBar()->parentWidget(), tabs->topBar());
        // At 651 the tabs start at x 371 and end flush with the bar's right edge.
        QCOMPARE(tabs->tabBar()->geometry(), QRect(width - 280, 0, 280, 46));
        QCOMPARE(tabs->scoreArea()->geometry(), QRect(0, 46, width, 700 - 46));
    }
}

void MainPageTest::fullScreenBarsFloatAndHide()
{
    TestEnvironment env;
    Window window(600);
    HomeTabsPage* tabs = window.tabs();
    ScoreController* score = tabs->scoreController();
    score->toggleFullScreen();
    QCoreApplication::processEvents();
    QVERIFY(!score->windowed());
    // The start's hint shows the controls; while they show, the bars float over the score.
    QCOMPARE(tabs->scoreArea()->geometry(), QRect(0, 0, 600, 700));
    QVERIFY(tabs->topBar()->isVisible());
    // Nothing in the test hides the controls; they go on their own, and the wait allows up to five
    // seconds for it. The bars must be gone together with them.
    QVERIFY(waitUntil([score]() { return score->controlsHidden(); }, 5000));
    QVERIFY(!tabs->topBar()->isVisible());
    QVERIFY(!tabs->bottomBar()->isVisible());
    // Back is consumed here by leaving full screen, and the top bar returns although the controls
    // were hidden a moment ago.
    QVERIFY(score->backAction());
    QVERIFY(score->windowed());
    QVERIFY(tabs->topBar()->isVisible());
}

void MainPageTest::fullScreenLiftsScoreOverlays_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("narrow: above the floating tab bar") << 600;
    QTest::newRow("wide: as high, though the tab bar floats at the top") << 900;
}

void MainPageTest::fullScreenLiftsScoreOverlays()
{
    QFETCH(int, width);
    TestEnvironment env;
    Window window(width);
    HomeTabsPage* tabs = window.tabs();
    ScoreArea* area = tabs->scoreArea();
    // Measured from the bottom edge, so the area's own growth in full screen does not count as a
    // lift. QRect::bottom() is y + height - 1, which makes the gap one too large both times and
    // cancels out in the comparison.
    const auto gapBelowToolbar = [area]() { return area->height() - area->toolbar()->geometry().bottom(); };
    // Has to be taken before the toggle, as the reference for the full screen gap.
    const int windowedGap = gapBelowToolbar();
    tabs->scoreController()->toggleFullScreen();
    QCoreApplication::processEvents();
    QCOMPARE(area->height(), 700);
    // At 900 the area grows from 654 to 700 while the gap grows by 46, one bar height, so the
    // toolbar keeps its y inside the area.
    QCOMPARE(gapBelowToolbar(), windowedGap + 46);
}

void MainPageTest::tabsWithoutOpenerAreHidden()
{
    TestEnvironment env;
    Window window(900);
    // The checks below use isVisibleTo(bar), which asks whether a tab is hidden within the bar,
    // whatever the state of the window around it.
    HomeTabBar* bar = window.tabs()->tabBar();
    // The rooms built so far register their panels with the frame's openers.
    for (const char* label : {"同名", "搜索", "目录", "歌曲", "收藏"})
        QVERIFY2(bar->tab(QString::fromUtf8(label))->isVisibleTo(bar), label);
    for (const char* label : {"播放"})
        QVERIFY2(!bar->tab(QString::fromUtf8(label))->isVisibleTo(bar), label);
    // A room that registers its panel makes its tab appear.
    window.home()->sidePanels()->setFactory(HomeController::SidePanel::favorites,
                                            []() { return new QWidget(); });
    QVERIFY(bar->tab(QStringLiteral("收藏"))->isVisibleTo(bar));
}

// The two rows differ only in the time held, one on each side of the limit for a long press.
void MainPageTest::longPressHeldWhileTheLoopWasBusy_data()
{
    QTest::addColumn<int>("heldMs");
    QTest::addColumn<bool>("longPress");
    QTest::newRow("held 700 ms is a long press") << 700 << true;
    QTest::newRow("held 200 ms is a tap") << 200 << false;
}

// A busy program may take the release from its queue before the long-press timer gets its
// turn; the press and release are delivered here back to back, the timer never running between.
void MainPageTest::longPressHeldWhileTheLoopWasBusy()
{
    QFETCH(int, heldMs);
    QFETCH(bool, longPress);
    TestEnvironment env;
    Window window(900);
    BarButton* star = window.tabs()->tabBar()->tab(QStringLiteral("收藏"));
    QVERIFY(star);
    // Both spies must be listening before the events are sent, since the signals can come while
    // sendEvent() is still running.
    QSignalSpy longPresses(star, &BarButton::longPressed);
    QSignalSpy clicks(star, &QAbstractButton::clicked);
    const QPointF at(star->width() / 2.0, star->height() / 2.0);
    const QPointF global = star->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The button can tell the hold only from the timestamps: 10000 to 10700 is a long press, 10000
    // to 10200 a tap. In real time almost nothing passes between the two events.
    press.setTimestamp(10000);
    // The buttons argument is the state after the event, so the release names the left button as
    // its cause but lists none as held.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    release.setTimestamp(10000 + heldMs);
    QApplication::sendEvent(star, &press);
    QApplication::sendEvent(star, &release);
    // Exactly one of the two signals may come; a long press must not count as a click as well.
    QCOMPARE(longPresses.count(), longPress ? 1 : 0);
    QCOMPARE(clicks.count(), longPress ? 0 : 1);
}

void MainPageTest::sideMenuShowsOnlyOfferedEntries()
{
    TestEnvironment env;
    Window window(900);
    // openSideMenu() returns the panel it opened, which spares a search through the page. The list
    // compared below must match in order as well as in content.
    auto* menu = qobject_cast<SideMenuPanel*>(window.home()->sidePanels()->openSideMenu());
    QVERIFY(menu);
    // The frame offers every entry of the menu; donation waits for its day.
    QCOMPARE(menu->visibleEntries(),
             (QStringList{QStringLiteral("用户中心"), QStringLiteral("数据下载"), QStringLiteral("存储管理"),
                          QStringLiteral("数据传输"), QStringLiteral("使用场景"), QStringLiteral("Lrc编辑"),
                          QStringLiteral("歌词编辑"), QStringLiteral("歌谱上传"), QStringLiteral("歌曲上传"),
                          QStringLiteral("反馈"), QStringLiteral("帮助"),
                          QStringLiteral("推荐朋友安装Velmora"), QStringLiteral("主色调")}));
    // The header's settings button opens the settings page, 320 wide.
    auto* settings = menu->findChild<QToolButton*>(QStringLiteral("设置"));
    QVERIFY(settings);
    QTest::mouseClick(settings, Qt::LeftButton);
    QVERIFY(window.home()->sidePanels()->isActive(
        window.home()->sidePanels()->panelOf(HomeController::SidePanel::settings)));
    // The width follows the active panel: 280 for the side menu, 320 once the settings have taken
    // its place.
    QCOMPARE(window.home()->sidePanels()->width(), 320.0);
}

void MainPageTest::snackBarsQueue()
{
    TestEnvironment env;
    Window window(900);
    SnackBar* bar = window.page->snackBar();
    // Both messages are handed over without a pause, so the second arrives while the first is
    // still showing.
    window.home()->showSnackBar(QStringLiteral("使用说明"), QStringLiteral("第一条"), 100);
    window.home()->showSnackBar(QStringLiteral("退出"), QStringLiteral("第二条"), 100);
    QCOMPARE(bar->currentMessage(), QStringLiteral("第一条"));
    // The message on show is not counted as pending.
    QCOMPARE(bar->pending(), 1);
    bar->dismiss();
    // The next message need not be there when dismiss() returns, hence the wait.
    QVERIFY(waitUntil([bar]() { return bar->currentMessage() == QStringLiteral("第二条"); }, 3000));
}

void MainPageTest::catalogueIndexOpensOnTheShownScore()
{
    TestEnvironment env;
    auto book = LibraryTest::book(7, QStringLiteral("晨星"), 0, 1, true);
    // Songs get the ids 7001 to 7030 and the numbers 1 to 30 in list order, so the song at index n
    // has number n + 1.
    for (int i = 1; i <= 30; ++i) {
        auto score = SongPtr::create();
        score->id = 7000 + i;
        score->bookId = 7;
        score->no = i;
        score->name = QStringLiteral("诗歌%1").arg(i);
        score->bookName = book->name;
        book->songs.append(score);
    }
    book->songsLoadedAt = 1;
    // The book and the preference naming it are in place before the Window builds the page.
    SongBookStore::current()->append(book);
    PrefKeys::BookName.set(book->name);
    Window window(1000);
    auto* score = Registry::find<ScoreController>();
    QVERIFY(score);
    // Index 12 is number 13, id 7013. Display has to finish before the panel opens, because the
    // test is about a score that is already shown.
    QVERIFY(LibraryTest::finishes(score->displayScore(book->songs.at(12))));
    // Opened after the score showed, "目录" marks it at once.
    auto* panel = qobject_cast<CatalogueIndexPanel*>(window.home()->sidePanels()->openCatalogueIndexPanel());
    QVERIFY(panel);
    auto* index = Registry::find<CatalogueIndexController>();
    QVERIFY(index);
    // Compares shared pointers, so the controller must hold this very song and not an equal copy.
    QCOMPARE(index->selectedScore(), book->songs.at(12));
    SongBookStore::current()->remove(book);
}

QTEST_MAIN(MainPageTest)
#include "tst_main_page.moc"
