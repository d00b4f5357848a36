/*
 * Checks the grids of the song list page: how many columns fit, where tiles lie, and what a tap, a
 * play button, a context menu and the player bar lead to. Apart from the plain column calculation,
 * each test sets up its own environment and recording server, points the API host at it, sets
 * replies, loads a tab into the controller and then builds the page on it. Positions are read only
 * after the window is exposed, and effects that pass through the event loop are waited for.
 * Requests kept by the server show which list was played or deleted.
 */
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/shell/widget_services.h"
#include "app/songs/play_controller.h"
#include "app/songs/song_list_controller.h"
#include "app/songs/ui/play_view.h"
#include "app/songs/ui/player_control_bar.h"
#include "app/songs/ui/song_list_page.h"
#include "app/widgets/record_list_view.h"
#include "tests/support/menu_texts.h"
#include "tests/support/player_rig.h"
#include "tests/support/record_list_rows.h"
#include "tests/support/recording_server.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_environment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoro/QCoroTask>
#include <QMenu>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {
// The distinct left edges of the grid's tiles: one per column.
int columnCount(const RecordListView* grid)
{
    // Goes over all rows of the model, not just those in view. With fewer tiles than columns it
    // gives the number of tiles, so two lists on a wide page count as 2.
    QSet<int> lefts;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        lefts.insert(grid->rowRect(row).left());
    return int(lefts.size());
}
} // namespace

// Holds no state: each test keeps its objects as locals, with the page or its window declared
// after the controller, so that the page is destroyed first.
class SongListPageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void columns_data();
    void columns();
    void tilesFillTheGridRowByRow();
    void aTapThatNarrowsThePageOpensTheTappedList();
    void fiveHundredTilesShowAScreenAndKeepTheirPlace();
    void onlyMyOwnTilesHaveAMenu();
    void thePlayerBarPlaysTheTabsFirstListAndOpensThePlayer();
};

void SongListPageTest::columns_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    // 359 and 360 lie on either side of the step from two columns to three. The last two rows
    // check the lower limit: there is one column even when no tile fits or the width is still 0.
    QTest::newRow("359") << 359 << 2;
    QTest::newRow("360") << 360 << 3;
    QTest::newRow("narrower than a tile") << 100 << 1;
    QTest::newRow("no width yet") << 0 << 1;
}

void SongListPageTest::columns()
{
    QFETCH(int, width);
    QFETCH(int, columns);
    // Called on the class without a page, so this test needs neither server nor environment.
    QCOMPARE(SongListPage::columnsFor(width), columns);
}

void SongListPageTest::tilesFillTheGridRowByRow()
{
    TestEnvironment env;
    env.loadPrefs();
    ServiceTestState state;
    RecordingServer server;
    // An empty result from start() counts as a failure to start.
    QVERIFY(!server.start().isEmpty());
    PrefKeys::TestApiHost.set(server.url());
    QByteArray lists = "[";
    // The names carry bold tags, so that the check on the first tile can tell typed text from
    // markup. The QByteArray in the middle is needed for joining, as two plain literals cannot be
    // added.
    for (int i = 1; i <= 5; ++i)
        lists += (i > 1 ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i) +
                 R"(,"name":"<b>歌单</b>)" + QByteArray::number(i) +
                 R"(","singer":"","imageId":0,"description":"","loginName":"amy"})";
    server.setReply("GET", QStringLiteral("/music/SongList"),
                    R"({"code":200,"msg":"","result":)" + lists + "]}");
    SongListController controller;
    // Loaded before the page exists, so the page has to show what the controller already holds.
    QCoro::waitFor(controller.loadSongListsTab(SongListController::allTab));

    SongListPage page(&controller, {});
    page.resize(360, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    RecordListView* grid = page.grid(SongListController::allTab);
    QCOMPARE(grid->model()->rowCount(), 5);
    for (int r = 0; r < 5; ++r)
        QCOMPARE(columnCount(grid), 3);
    // Rows are even: the tiles of one row share their top and width.
    QCOMPARE(grid->rowRect(1).y(), grid->rowRect(0).y());
    // Five tiles in three columns: indexes 0 to 2 make the first line, 3 and 4 the second.
    QCOMPARE(grid->rowRect(2).y(), grid->rowRect(0).y());
    QCOMPARE(grid->rowRect(2).width(), grid->rowRect(0).width());
    QVERIFY(grid->rowRect(3).y() > grid->rowRect(0).y());
    QCOMPARE(grid->rowRect(4).y(), grid->rowRect(3).y());
    // A cell is the tile with the 5 before it; a tile is 0.8 times as wide as high.
    QCOMPARE(grid->rowRect(0).topLeft(), QPoint(0, 0));
    const QSize tile = grid->rowRect(0).size() - QSize(5, 5);
    // Whole-number division drops the rest, so a tile 101 wide has to be 126 high, from 505 / 4.
    QCOMPARE(tile.width() * 5 / 4, tile.height());
    QVERIFY(tile.width() >= 100);
    // A name from the service is shown as it was typed, not as markup.
    QCOMPARE(RecordListRows::texts(grid).first(), QStringLiteral("<b>歌单</b>1"));

    page.resize(100, 600);
    // Gives the new layout time to settle before the columns are counted.
    QTest::qWait(50);
    QCOMPARE(columnCount(grid), 1);
}

void SongListPageTest::aTapThatNarrowsThePageOpensTheTappedList()
{
    TestEnvironment env;
    env.loadPrefs();
    ServiceTestState state;
    RecordingServer server;
    QVERIFY(!server.start().isEmpty());
    PrefKeys::TestApiHost.set(server.url());
    server.setReply("GET", QStringLiteral("/music/SongList"),
                    R"({"code":200,"msg":"","result":[{"id":4,"name":"晨祷","singer":"","imageId":0,)"
                    R"("description":"","loginName":"amy"},{"id":5,"name":"晚祷","singer":"","imageId":0,)"
                    R"("description":"","loginName":"amy"}]})");
    SongListController controller;
    QCoro::waitFor(controller.loadSongListsTab(SongListController::allTab));
    SongListPage page(&controller, {});
    // The side panel that opens beside the page narrows it, and the page lays its tiles out anew
    // while the tap is still being handled.
    QList<qint64> opened;
    QString openedName;
    // The page is resized before the list is read, so a reference that the new layout had made
    // stale would show up as a wrong id or name.
    page.setDetailOpener([&](const SongList& list) {
        page.resize(100, 600);
        opened << list.id;
        openedName = list.name;
    });
    page.resize(400, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    RecordListView* grid = page.grid(SongListController::allTab);
    QCOMPARE(grid->model()->rowCount(), 2);
    QVERIFY(RecordListRows::tap(grid, 1, QPoint(20, 20)));
    // A single entry, so the opener ran once, and with the list that was under the tap when it
    // began: row 1 is list 5.
    QCOMPARE(opened, QList<qint64>{5});
    QCOMPARE(openedName, QStringLiteral("晚祷"));
    QTest::qWait(50);
    QCOMPARE(columnCount(grid), 1);
}

void SongListPageTest::fiveHundredTilesShowAScreenAndKeepTheirPlace()
{
    TestEnvironment env;
    env.loadPrefs();
    ServiceTestState state;
    RecordingServer server;
    QVERIFY(!server.start().isEmpty());
    PrefKeys::TestApiHost.set(server.url());
    QByteArray lists = "[";
    for (int i = 1; i <= 500; ++i)
        lists += (i > 1 ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i) + R"(,"name":"歌单)" +
                 QByteArray::number(i) + R"(","singer":"","imageId":0,"description":"","loginName":"amy"})";
    server.setReply("GET", QStringLiteral("/music/SongList"),
                    R"({"code":200,"msg":"","result":)" + lists + "]}");
    // An empty song list is enough, since the test looks only for the request that the play button
    // sends.
    server.setReply("GET", QStringLiteral("/music/list"), R"({"code":200,"msg":"","result":[]})");
    SongListController controller;
    QCoro::waitFor(controller.loadSongListsTab(SongListController::allTab));
    SongListPage page(&controller, {});
    QList<qint64> opened;
    page.setDetailOpener([&](const SongList& list) { opened << list.id; });
    page.resize(800, 700);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    RecordListView* grid = page.grid(SongListController::allTab);
    QCOMPARE(grid->model()->rowCount(), 500);
    QCOMPARE(RecordListRows::texts(grid).at(299), QStringLiteral("歌单300"));
    // Six columns of tiles about 160 high: a few rows of them are shown.
    QCOMPARE(columnCount(grid), 6);
    // Six columns by six lines make 36 of the 500 tiles. About 700 / 160, so between four and five
    // lines, fit, and the rest allows for lines cut at the edges.
    QVERIFY(RecordListRows::shownRows(grid).size() <= 6 * 6);

    // A tap on a tile's face opens its list; on its play button it plays the list instead.
    QVERIFY(RecordListRows::tap(grid, 299, QPoint(30, 30)));
    QCOMPARE(opened, QList<qint64>{300});
    const QSize cell = grid->rowRect(301).size();
    // The play button sits near the lower right corner of the cell, so the tap goes 15 in from the
    // right and 37 up from the bottom.
    QVERIFY(RecordListRows::tap(grid, 301, QPoint(cell.width() - 15, cell.height() - 22 - 15)));
    // Still just list 300, so the play button of row 301 did not open its list as well.
    QCOMPARE(opened, QList<qint64>{300});
    // The id may come in a header or in the query. A search for id=302 could also hit a longer
    // number, but ids here end at 500.
    QVERIFY(QTest::qWaitFor([&]() {
        for (const auto& request : server.requests)
            if (request.path == QStringLiteral("/music/list") &&
                (request.header("id") == "302" || request.rawQuery.contains("id=302")))
                return true;
        return false;
    }));

    const int scrolled = grid->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    // A new cover changes its tile, not the place of the grid.
    controller.setListImageId(302, 9);
    QCOMPARE(grid->model()->rowCount(), 500);
    QCOMPARE(grid->verticalScrollBar()->value(), scrolled);
}

namespace {
// The pop-up menu on show, or null.
QMenu* shownMenu()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible())
            return menu;
    return nullptr;
}

// The event goes to the viewport, where Qt's item views take their mouse input, with the tile's
// centre both in viewport and in screen coordinates. The result tells whether the event was
// handled, not whether a menu opened.
bool rightClick(RecordListView* grid, int row)
{
    const QPoint at = grid->rowRect(row).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    return QCoreApplication::sendEvent(grid->viewport(), &event);
}
} // namespace

void SongListPageTest::onlyMyOwnTilesHaveAMenu()
{
    TestEnvironment env;
    env.loadPrefs();
    ServiceTestState state;
    RecordingServer server;
    QVERIFY(!server.start().isEmpty());
    PrefKeys::TestApiHost.set(server.url());
    PrefKeys::LoginName.set(QStringLiteral("amy"));
    QByteArray mine = "[";
    for (int i = 1; i <= 30; ++i)
        mine += (i > 1 ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i) + R"(,"name":"我的)" +
                QByteArray::number(i) + R"(","singer":"","imageId":0,"description":"","loginName":"amy"})";
    server.setReply("GET", QStringLiteral("/music/PersonalSongList"),
                    R"({"code":200,"msg":"","result":)" + mine + "]}");
    server.setReply("GET", QStringLiteral("/music/FavoriteSongList"), R"({"code":200,"msg":"","result":[]})");
    SongListController controller;
    QCoro::waitFor(controller.selectTab(SongListController::mineTab));
    QCoro::waitFor(controller.loadSongListsTab(SongListController::mineTab));
    SongListPage page(&controller, {});
    page.resize(400, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    RecordListView* mineGrid = page.grid(SongListController::mineTab);
    RecordListView* followedGrid = page.grid(SongListPage::kFollowedGrid);
    QCOMPARE(mineGrid->model()->rowCount(), 30);
    // The grid takes its full height under the page's own scrolling, also when the page widens.
    auto fitsItsTiles = [&]() {
        // Row 29 is the last of the 30. QRect's bottom() is the last line inside the tile, so it
        // must be less than the height, and at most 10 may be left below it.
        const QRect last = mineGrid->rowRect(29);
        return last.bottom() < mineGrid->height() && mineGrid->height() - last.bottom() <= 10;
    };
    QVERIFY(fitsItsTiles());
    // Thirty tiles in three columns make ten lines, all of which the grid has to hold, as the page
    // does the scrolling.
    QVERIFY(mineGrid->height() >= 10 * mineGrid->rowRect(0).height());
    QCOMPARE(RecordListRows::shownRows(mineGrid).size(), 30);
    page.resize(800, 600);
    // At 800 wide, six columns bring the 30 tiles down to five lines, under the limit of six. The
    // height follows the resize with a delay, so it is polled.
    QTRY_VERIFY(mineGrid->height() < 6 * mineGrid->rowRect(0).height());
    QVERIFY(fitsItsTiles());
    auto* heading = page.findChild<QWidget*>(QStringLiteral("followedSongListsHeading"));
    // With no followed lists the heading stays hidden; adding one below brings it up.
    QVERIFY(!heading->isVisibleTo(&page));

    SongList followed;
    followed.id = 90;
    followed.name = QStringLiteral("关注的");
    followed.loginName = QStringLiteral("bob");
    controller.addFollowedList(followed);
    QVERIFY(heading->isVisibleTo(&page));
    QCOMPARE(RecordListRows::texts(followedGrid), QStringList{QStringLiteral("关注的")});

    QVERIFY(rightClick(followedGrid, 0));
    // A menu that should not come cannot be waited for, so it gets 50 ms to appear before the
    // check.
    QTest::qWait(50);
    QVERIFY(!shownMenu());
    QVERIFY(rightClick(mineGrid, 4));
    QVERIFY(QTest::qWaitFor([]() { return shownMenu() != nullptr; }));
    QCOMPARE(menuTexts(shownMenu()), QStringList{QStringLiteral("删除歌单")});
    // Row 4 is list 5, which gives the path. The reply is set before the action sends its request.
    server.setReply("POST", QStringLiteral("/music/list/delete/5"), R"({"code":200,"msg":"","result":"1"})");
    shownMenu()->actions().first()->trigger();
    // Triggering an action from code does not close its menu, so it is hidden by hand.
    shownMenu()->hide();
    QVERIFY(QTest::qWaitFor([&]() {
        for (const auto& request : server.requests)
            if (request.path == QStringLiteral("/music/list/delete/5"))
                return true;
        return false;
    }));
}

void SongListPageTest::thePlayerBarPlaysTheTabsFirstListAndOpensThePlayer()
{
    TestEnvironment env;
    env.loadPrefs();
    ServiceTestState state;
    RecordingServer server;
    QVERIFY(!server.start().isEmpty());
    PrefKeys::TestApiHost.set(server.url());
    server.setReply("GET", QStringLiteral("/music/SongList"),
                    R"({"code":200,"msg":"","result":[{"id":4,"name":"晨祷","singer":"","imageId":0,)"
                    R"("description":"","loginName":"amy"},{"id":5,"name":"晚祷","singer":"","imageId":0,)"
                    R"("description":"","loginName":"amy"}]})");
    server.setReply("GET", QStringLiteral("/music/list"),
                    R"({"code":200,"msg":"","result":[{"musicId":31,"imageId":1003,"bookId":1,"name":"溪水",)"
                    R"("musicName":"溪水","type":0,"singer":"合唱团","zan":"3","songListId":4,"no":3,)"
                    R"("isAddendum":false,"state":1,"size":0,"isFavorite":false,"isZan":false}]})");
    PlayerRig player(PlayerRig::Start::no);
    PlayController* playing = player.controller();
    Registry::put<PlayController>([playing]() { return playing; });
    SongListController controller;
    QCoro::waitFor(controller.loadSongListsTab(SongListController::allTab));
    SongList mine;
    mine.id = 9;
    mine.name = QStringLiteral("我的");
    mine.loginName = QStringLiteral("amy");
    // My list 9 is put in directly, while lists 4 and 5 are known only from the tab of all lists.
    // The id in the request therefore tells which tab's list was played.
    controller.appendToMyLists(mine);

    QWidget window;
    WidgetServices::install(&window);
    auto* layout = new QVBoxLayout(&window);
    auto* page = new SongListPage(&controller, {}, &window);
    layout->addWidget(page);
    window.resize(420, 640);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* bar = page->findChild<PlayerControlBar*>();
    QVERIFY(bar);
    // Collects the id of every song request so far, so comparing it with a single id also shows
    // that no other list was asked for.
    auto listsAsked = [&]() {
        QStringList ids;
        for (const auto& request : server.requests)
            if (request.path == QLatin1String("/music/list"))
                ids << QUrlQuery(QString::fromLatin1(request.rawQuery)).queryItemValue(QStringLiteral("id"));
        return ids;
    };

    // The search tab plays my lists, not what was searched.
    page->findChild<QTabBar*>()->setCurrentIndex(SongListController::searchTab);
    QTRY_COMPARE(controller.tabIndex(), int(SongListController::searchTab));
    bar->playPauseButton()->click();
    QTRY_COMPARE(listsAsked(), QStringList{QStringLiteral("9")});
    QTRY_VERIFY(playing->currentMusic());
    // The server gives song 31 whichever list is asked for, so this shows only that the reply
    // reached the player; the choice of list is proved by the request above.
    QCOMPARE(playing->currentMusic()->musicId, qint64(31));

    // The title opens the player view over the window.
    QVERIFY(window.findChildren<PlayView*>().isEmpty());
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(20, bar->height() / 2));
    QTRY_COMPARE(window.findChildren<PlayView*>().size(), 1);
}

// Defines main(), so this test has to be built as a program of its own.
QTEST_MAIN(SongListPageTest)
#include "tst_song_list_page.moc"
