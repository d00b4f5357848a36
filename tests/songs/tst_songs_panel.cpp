/*
 * Runs the songs panel as a user meets it, with a small catalogue and, where needed, a local
 * server's replies. Each case builds its environment, makes the catalogue, reloads the book store
 * and shows a panel over its own controller. Tab changes, taps and right clicks go in through the
 * widgets; results are read back from row texts, the controller or grabbed pixels. Answers and
 * layout can arrive in later turns of the event loop, so the cases poll with the QTRY macros or
 * wait for the window to be exposed.
 */
#include "app/core/preference_keys.h"
#include "app/library/song_book_store.h"
#include "app/songs/ui/songs_panel.h"
#include "app/widgets/record_list_view.h"
#include "tests/library/library_test_support.h"
#include "tests/support/record_list_rows.h"
#include "tests/support/recording_server.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_book_store.h"
#include "tests/support/test_environment.h"

#include "app/core/paths.h"
#include "tests/support/menu_texts.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoro/QCoroTask>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

// Holds no shared state: each case keeps what it needs as locals. They are destroyed in reverse
// order, so the panel goes before its controller and the environment goes last.
class SongsPanelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowsShowWhatTheirTabOffers();
    void twoThousandSongsShowAScreenAndKeepTheirPlace();
    void aRecordingsMenuDeletesItsRowWhereTheListStands();
};

namespace {
// The rows of the tab on show.
QStringList rowTexts(SongsPanel* panel)
{
    return RecordListRows::texts(panel->songList(panel->controller()->tabIndex()));
}
// The pop-up menu on show, or null.
QMenu* shownMenu()
{
    // A pop-up menu is a window of its own, so it is looked for among the application's top-level
    // widgets; a hidden one is passed over.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible())
            return menu;
    return nullptr;
}

// Scrolls the row into view first, so that its centre lies inside the viewport, and sends the
// event straight there. Callers that care about the scroll position have to read it afterwards.
bool rightClick(RecordListView* list, int row)
{
    list->scrollTo(list->model()->index(row, 0));
    const QPoint at = list->rowRect(row).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    return QCoreApplication::sendEvent(list->viewport(), &event);
}
} // namespace

void SongsPanelTest::rowsShowWhatTheirTabOffers()
{
    TestEnvironment env;
    env.loadPrefs();
    ServiceTestState state;
    RecordingServer server;
    QVERIFY(!server.start().isEmpty());
    PrefKeys::TestApiHost.set(server.url());
    QVERIFY(LibraryTest::makeCatalogue(
        QStringLiteral("insert into Book(id,name,booktype,ts,oid,mt) values(1,'晨星',0,330000001,1,0);"
                       "insert into Image(id,bookid,n,key,no,mt,a,gid,bid,ts,fs,rp) values"
                       "(3,1,'C','C',3,'',0,0,0,1,10,'/r/3 C.m4a'),"
                       // a recording of a book the catalogue no longer lists
                       "(4,9,'D','D',4,'',0,0,0,1,10,'/r/4 D.m4a');")));
    TestBookStore bookStore;
    QCoro::waitFor(bookStore->reload());
    // musicId 1 is a liked song; 2 is an unliked accompaniment, type 1, with no singer. The tags
    // in the first name have to appear as plain characters.
    server.setReply(
        "GET", QStringLiteral("/music"),
        R"({"code":200,"msg":"","result":[)"
        R"({"musicId":1,"imageId":3,"bookId":1,"name":"<i>C</i>","musicName":"C","type":0,"singer":"合唱团","zan":"1","isZan":true},)"
        R"({"musicId":2,"imageId":3,"bookId":1,"name":"C","musicName":"C","type":1,"singer":"","zan":"0","isZan":false}]})");
    SongsPanelController controller;
    SongsPanel panel(&controller, {}, []() {});
    panel.resize(320, 600);
    panel.show();
    auto score = SongPtr::create();
    score->id = 3;
    QCoro::waitFor(controller.loadOnlineSongsOfScore(score));
    QTRY_COMPARE(rowTexts(&panel), (QStringList{"<i>C</i>|合唱团|已赞", "C[伴奏]||点赞"}));
    // The like button is the 16-high icon over the count, in the theme colour once liked.
    {
        RecordListView* rows = panel.songList(SongsPanelController::current);
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QTest::qWait(50); // the view lays its rows out in a later turn of the loop
        const QImage shot = panel.grab().toImage();
        const QPoint origin = rows->viewport()->mapTo(&panel, QPoint(0, 0));
        // Counts bluish pixels in a box 56 wide and 20 high near the row's right end. A pixel with
        // red 0 and blue 215 counts; a grey with both at 200 does not, as blue must exceed red by
        // more than 60.
        const auto themeInk = [&](int row) {
            const QRect rect = rows->rowRect(row).translated(origin);
            int count = 0;
            for (int y = rect.top() + 8; y < rect.top() + 28; ++y)
                for (int x = rect.right() - 60; x < rect.right() - 4; ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    count += c.blue() > c.red() + 60 && c.blue() > 150 ? 1 : 0;
                }
            return count;
        };
        QVERIFY2(themeInk(0) > 10, qPrintable(QString::number(themeInk(0))));
        QCOMPARE(themeInk(1), 0);
    }
    QVERIFY(panel.findChild<QPushButton*>(QStringLiteral("enterSongLists"))->isVisibleTo(&panel));
    QVERIFY(!panel.findChild<QWidget*>(QStringLiteral("songsFilterBar"))->isVisibleTo(&panel));
    // Only a recording has a menu.
    QVERIFY(rightClick(panel.songList(SongsPanelController::current), 0));
    // No event marks the absence of a menu, so a fixed pause gives one the time to appear.
    QTest::qWait(50);
    QVERIFY(!shownMenu());

    panel.findChild<QTabBar*>(QStringLiteral("songsTabs"))->setCurrentIndex(SongsPanelController::record);
    // A recording names its book as its singer and has no like.
    QTRY_COMPARE(rowTexts(&panel), QStringList{"C|晨星"});
    QVERIFY(!panel.findChild<QPushButton*>(QStringLiteral("enterSongLists"))->isVisibleTo(&panel));
    QVERIFY(panel.findChild<QWidget*>(QStringLiteral("songsFilterBar"))->isVisibleTo(&panel));
}

void SongsPanelTest::twoThousandSongsShowAScreenAndKeepTheirPlace()
{
    TestEnvironment env;
    env.loadPrefs();
    ServiceTestState state;
    RecordingServer server;
    QVERIFY(!server.start().isEmpty());
    PrefKeys::TestApiHost.set(server.url());
    QVERIFY(LibraryTest::makeCatalogue(
        QStringLiteral("insert into Book(id,name,booktype,ts,oid,mt) values(1,'晨星',0,330000001,1,0);")));
    TestBookStore bookStore;
    QCoro::waitFor(bookStore->reload());
    QByteArray items;
    // Ids run from 1 and rows from 0, so row 1234 holds musicId 1235. The comma goes before each
    // item but the first.
    for (int id = 1; id <= 2000; ++id)
        items += (id > 1 ? "," : "") + QByteArray(R"({"musicId":)") + QByteArray::number(id) +
                 R"(,"imageId":3,"bookId":1,"name":"第)" + QByteArray::number(id) +
                 R"(首","musicName":"C","type":0,"singer":"合唱团","zan":"2","isZan":false})";
    server.setReply("GET", QStringLiteral("/music/recent"),
                    R"({"code":200,"msg":"","result":[)" + items + "]}");
    SongsPanelController controller;
    SongsPanel panel(&controller, {}, []() {});
    panel.resize(320, 600);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.findChild<QTabBar*>(QStringLiteral("songsTabs"))->setCurrentIndex(SongsPanelController::recent);
    RecordListView* list = panel.songList(SongsPanelController::recent);
    QTRY_COMPARE(list->model()->rowCount(), 2000);
    QCOMPARE(rowTexts(&panel).at(1234), QStringLiteral("第1235首|合唱团|点赞"));
    // Rows 56 high: one screen of them.
    QVERIFY(RecordListRows::shownRows(list).size() <= list->viewport()->height() / 56 + 2);

    // A tap marks the tapped row and leaves the list where it was.
    auto selected = [&]() {
        // Walks the whole model, not just the rows in view, so a mark left behind on a far row is
        // found.
        QList<int> rows;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            if (list->model()->index(row, 0).data(SongsPanel::kSelectedRole).toBool())
                rows << row;
        return rows;
    };
    // Half of a 56-high row is 28, so the tap lands at mid-height. Row 1500 lies far down, so the
    // list has scrolled by now, and the position read next is the one that the tap on 1499 must
    // not change.
    QVERIFY(RecordListRows::tap(list, 1500, QPoint(40, 28)));
    const int scrolled = list->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    QCOMPARE(selected(), QList<int>{1500});
    QCOMPARE(controller.selectedItem(SongsPanelController::recent)->musicId, qint64(1501));
    QVERIFY(RecordListRows::tap(list, 1499, QPoint(40, 28)));
    QCOMPARE(selected(), QList<int>{1499});
    QCOMPARE(list->verticalScrollBar()->value(), scrolled);
    // A row held down is drawn pressed until the press ends.
    auto shade = [&](int row) {
        const QImage shot = list->viewport()->grab().toImage();
        return shot.pixelColor(QPoint(4, list->rowRect(row).top() + 3)).lightness();
    };
    // Row 1499 is marked while 1498 and 1497 are not, so these two start with the same shade and
    // the press alone can set them apart.
    const QPoint centre = list->rowRect(1498).center();
    QCOMPARE(shade(1498), shade(1497));
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, centre);
    QCOMPARE(list->pressedRow(), 1498);
    QVERIFY(shade(1498) < shade(1497));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, centre);
    QCOMPARE(list->pressedRow(), -1);
    QCOMPARE(shade(1498), shade(1497));
    // Another tab marks its own rows.
    QVERIFY(controller.selectedItem(SongsPanelController::hottest).isNull());
}

void SongsPanelTest::aRecordingsMenuDeletesItsRowWhereTheListStands()
{
    TestEnvironment env;
    env.loadPrefs();
    ServiceTestState state;
    QString images;
    // %2 stands in several places and one arg(no) fills them all: 250 gives id 250, name 第250 and
    // the file "250 C.m4a" under the data folder. The first row goes without a comma.
    for (int no = 1; no <= 300; ++no)
        images += QStringLiteral("%1(%2,1,'第%2','C',%2,'',0,0,0,1,10,'%3/晨星/录音/%2 C.m4a')")
                      .arg(no > 1 ? QStringLiteral(",") : QString())
                      .arg(no)
                      .arg(dataRootPath());
    QVERIFY(LibraryTest::makeCatalogue(
        QStringLiteral("insert into Book(id,name,booktype,ts,oid,mt) values(1,'晨星',0,330000001,1,0);"
                       "insert into Image(id,bookid,n,key,no,mt,a,gid,bid,ts,fs,rp) values ") +
        images + QStringLiteral(";")));
    TestBookStore bookStore;
    QCoro::waitFor(bookStore->reload());
    SongsPanelController controller;
    SongsPanel panel(&controller, {}, []() {});
    panel.resize(320, 600);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.findChild<QTabBar*>(QStringLiteral("songsTabs"))->setCurrentIndex(SongsPanelController::record);
    RecordListView* list = panel.songList(SongsPanelController::record);
    QTRY_COMPARE(list->model()->rowCount(), 300);
    // The bar closes the name field, so the search is for 第250 exactly. Finding the row by its
    // text avoids assuming how the list is sorted.
    const int row = RecordListRows::find(list, QStringLiteral("第250|"));
    QVERIFY(row >= 0);
    // Taken before the deletion, after which this neighbour must have moved up by one. If the row
    // is 249, the text now at 250 has to stand at 249.
    const QString next = RecordListRows::texts(list).value(row + 1);

    QVERIFY(rightClick(list, row));
    QVERIFY(QTest::qWaitFor([]() { return shownMenu() != nullptr; }));
    QCOMPARE(menuTexts(shownMenu()), QStringList{QStringLiteral("删除")});
    // Read after the right click, which scrolled the list to the row.
    const int scrolled = list->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    shownMenu()->actions().first()->trigger();
    // trigger() runs the action without closing the menu, so shownMenu() still finds it and it is
    // hidden by hand.
    shownMenu()->hide();
    QTRY_COMPARE(list->model()->rowCount(), 299);
    QCOMPARE(RecordListRows::find(list, QStringLiteral("第250|")), -1);
    QCOMPARE(RecordListRows::texts(list).at(row), next);
    QCOMPARE(list->verticalScrollBar()->value(), scrolled);
}

QTEST_MAIN(SongsPanelTest)
#include "tst_songs_panel.moc"
