/*
 * Drives the favourites list with its collections, filter, play list and feeds against a local
 * service, checking controller state, painted rows, toasts, sheets and the rows of the personal
 * database. Each test builds a Panel, which logs an account in; favourites that must be there from
 * the outset are stored before start() creates the controller that loads them. Saves, reloads and
 * events finish on later turns of the event loop, so many checks wait through waitUntil or the
 * QTRY macros. One service lives for the whole run, while clock, connectivity and service faults
 * are put back after each test.
 */
#include "app/core/app_environment.h"
#include "app/core/event_bus.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/core/time_utils.h"
#include "app/library/browse_history_controller.h"
#include "app/library/favorite_store.h"
#include "app/library/favorites_panel_controller.h"
#include "app/library/ui/favorites_panel.h"
#include "app/service/favorite_api.h"
#include "app/songs/model/music.h"
#include "app/songs/model/play_event.h"
#include "app/viewer/score_controller.h"
#include "app/viewer/store_score_favorites.h"
#include "app/widgets/record_list_view.h"
#include "tests/library/favorites_test_support.h"
#include "tests/support/account_test_rig.h"
#include "tests/support/local_service_launcher.h"
#include "tests/support/record_list_rows.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace FavoritesTest;

namespace {
// The tests read this database directly, past the controller, to see which rows were really
// stored.
QString personalPath()
{
    return databaseFilePath(QLatin1String(kPersonalDatabase));
}

// Gives one entry per song in list order: the name, then a slash and the collection name when the
// song has one. A song 奇异恩典 in 诗班 gives 奇异恩典/诗班, while a song without a collection name gives the
// bare 奇异恩典, so expected lists must match the right form.
QStringList titles(const QList<SongPtr>& songs)
{
    QStringList names;
    for (const SongPtr& song : songs)
        names << song->name + (song->collectionName ? QLatin1Char('/') + *song->collectionName : QString());
    return names;
}

// One logged-in client with a few favourites and the panel's controller started.
struct Panel
{
    // Stops after the login and leaves the controller unmade, so that a test can still store
    // favourites, save collections or set the clock before start().
    explicit Panel(LocalServiceLauncher& service, const QString& account) : rig(service.apiUrl())
    {
        // A QVERIFY here would only leave the constructor and the test would run on with missing
        // books. The result is kept instead, and each test checks it first.
        made = makeBooks(bookStore);
        AppEnvironment::currentConnectivity = {ConnectivityKind::wifi};
        service.createAccount(account, QStringLiteral("pw123456"));
        QCoro::waitFor(rig.controller()->login(account, QStringLiteral("pw123456")));
    }
    // Creates the controller with a player that only records what it is asked to play, then waits
    // for the first load. Favourites stored before this call are part of that load; later changes
    // need an event, a reload or a controller method to show.
    FavoritesPanelController* start()
    {
        FavoritesPlayer player;
        // Both callbacks write into this Panel through a captured pointer, so the Panel must stay
        // where it is for as long as the controller may play something.
        player.replacePlayList = [this](const QList<MusicPtr>& items) { played = items; };
        player.playSong = [this](const MusicPtr& item) { startEntry = item; };
        controller = Registry::putInstance(new FavoritesPanelController(player));
        // Both halves are needed: a controller that has not begun loading has no current
        // collection yet, and one that has a collection may still be busy.
        waitUntil([this]() { return !controller->busy() && controller->currentCollection().has_value(); });
        return controller;
    }
    void reload() { QCoro::waitFor(controller->reloadFavorites()); }

    // Members are built in this order and destroyed in reverse, so the rig is there before the
    // book store is made and outlives everything declared below it.
    AccountTestRig rig;
    TestBookStore bookStore;
    bool made = false;
    FavoritesPanelController* controller = nullptr;
    // The list last handed to the player; it stays empty as long as no playback was started, which
    // the tests use to prove that nothing was played.
    QList<MusicPtr> played;
    MusicPtr startEntry;
};
} // namespace

// Qt Test runs the private slots in the order they are declared. A slot with a _data partner runs
// once for each row of that partner's table.
class FavoritesPanelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void builtInsComeFirstAndGuardThemselves();
    void deletingACollectionFallsBackAndLabelsItsLeftovers();
    void order_data();
    void order();
    void addingWhileAllIsCurrentStoresMinusOne();
    void starAndPanelButtonStayInStep();
    void panelButtonFollowsTheShownScoreWhenOthersChange();
    void rowsTellASongOnDiskFromAnOnlineOne();
    void collectionMenuEntriesAre48High();
    void deleteAsksAgainAfterAMinute();
    void aBurstOfKeysFiltersOnce();
    void playListFollowsTheFilter();
    void changeCollectionNeedsAUserCollection();
    void feedsAreFetchedOnceAndKeepListedBooks();
    void rowLongPressHeldWhileTheLoopWasBusy_data();
    void rowLongPressHeldWhileTheLoopWasBusy();
    void fiveThousandFavoritesKeepTheirPlaceThroughATapAndADelete();

private:
    // Shared by all tests, so accounts and request counts outlast a single test. Each test
    // function therefore logs in under its own name, and request counts are compared with a value
    // taken beforehand.
    std::unique_ptr<LocalServiceLauncher> m_service;
};

// Starts the service once, before the first test. A failed check in this slot makes Qt Test skip
// the remaining tests, which is wanted, as every Panel needs the service's address.
void FavoritesPanelTest::initTestCase()
{
    LocalServiceLauncher::Options options;
    // The source directory is a string literal set at build time and is joined to the path by the
    // compiler, so the catalogue is found whatever the working directory is.
    options.catalogueSqlDir = QStringLiteral(VELMORA_SOURCE_DIR "/assets/sql");
    m_service = std::make_unique<LocalServiceLauncher>(options);
    QString error;
    QVERIFY2(m_service->start(&error), qPrintable(error));
}

// Runs after each test and each data row, also when a check failed and left the test early, so
// resets belong here and not at the end of a test body.
void FavoritesPanelTest::cleanup()
{
    // The overrides set by the tests capture a local variable by reference. That variable is gone
    // once the test returns, so the override must not outlive it.
    Clock::setNowOverride({});
    AppEnvironment::currentConnectivity = {ConnectivityKind::none};
    m_service->clearFaults();
}

// Walks through adding, renaming and deleting with the two built-in collections in place. They
// hold the ids -1 and 0 and the first two places, and refuse both renaming and deletion with a
// toast.
void FavoritesPanelTest::builtInsComeFirstAndGuardThemselves()
{
    Panel panel(*m_service, QStringLiteral("builtins"));
    QVERIFY(panel.made);
    // A fresh controller has no current collection yet: renaming it means "全部", never id 0.
    FavoritesPanelController fresh;
    fresh.renameCollectionTap();
    QCOMPARE(panel.rig.toasts.last(), QStringLiteral("内置类别不能修改"));
    // The refusal has to come before any sheet is opened, not after the user has typed a name.
    QVERIFY(panel.rig.sheets.sheets.isEmpty());

    auto* controller = panel.start();
    QCOMPARE(controller->selectorText(), QStringLiteral("全部(0)"));
    controller->addCollectionTap();
    QVERIFY(panel.rig.sheets.press(QString()));
    QCOMPARE(panel.rig.toasts.last(), QStringLiteral("请输入类别名称"));
    controller->addCollectionTap();
    QCOMPARE(panel.rig.sheets.last()->title, QStringLiteral("增加类别"));
    panel.rig.sheets.press(QStringLiteral("诗班"));
    // The new collection appears only after it has been saved, hence the wait. Three means the two
    // built-ins plus the new one.
    QVERIFY(waitUntil([&]() { return controller->collections().size() == 3; }));
    QStringList names;
    for (const FavoriteCollection& c : controller->collections())
        names << QString::number(c.id) + c.name;
    // Id and name are joined into one string, so a single comparison checks both the order and the
    // ids: -1 with 全部, then 0 with 待分类.
    QCOMPARE(names.mid(0, 2), QStringList({QStringLiteral("-1全部"), QStringLiteral("0待分类")}));
    QVERIFY(controller->collections().at(2).id > 0);

    // The argument is a place in the list, not a collection id: place 1 holds 待分类, whose id is 0,
    // and place 2 holds the collection added above.
    controller->chooseCollection(1);
    controller->deleteCollectionTap();
    QCOMPARE(panel.rig.toasts.last(), QStringLiteral("内置类别不能删除"));
    controller->renameCollectionTap();
    QCOMPARE(panel.rig.toasts.last(), QStringLiteral("内置类别不能修改"));
    controller->chooseCollection(2);
    controller->renameCollectionTap();
    QCOMPARE(panel.rig.sheets.last()->initialText, QStringLiteral("诗班"));
    panel.rig.sheets.press(QStringLiteral("青年"));
    QVERIFY(waitUntil([&]() { return controller->currentCollectionName() == QStringLiteral("青年"); }));
    // The count is still three, which shows that the rename changed the entry in place and did not
    // add a second one.
    QCOMPARE(controller->collections().size(), 3);
    QCOMPARE(controller->collections().at(2).name, QStringLiteral("青年"));
}

// Follows one favourite whose collection is deleted: it leaves the shown list at once, yet after a
// reload it is listed again under a label that stands in for the lost collection name.
void FavoritesPanelTest::deletingACollectionFallsBackAndLabelsItsLeftovers()
{
    Panel panel(*m_service, QStringLiteral("deleter"));
    QVERIFY(panel.made);
    // Saved straight to the service before the controller exists, so the collection arrives with
    // the first load. The id comes back in the answer and is needed to file the favourite below.
    const auto saved = QCoro::waitFor(
        saveFavoriteCollection({0, QStringLiteral("诗班"), QString(), QStringLiteral("deleter")}));
    QVERIFY(saved.success());
    const qint64 id = saved.data().id;
    QCoro::waitFor(FavoriteStore::addFavorite(id, *score(101, 1, QStringLiteral("奇异恩典"))));
    QCoro::waitFor(FavoriteStore::addFavorite(0, *score(102, 1, QStringLiteral("平安夜"))));
    auto* controller = panel.start();
    QVERIFY(waitUntil([&]() { return controller->shownSongs().size() == 2; }));
    QVERIFY(titles(controller->shownSongs()).contains(QStringLiteral("奇异恩典/诗班")));

    // Place 2 is the first one after the built-ins. The number in the selector text counts the
    // favourites of that collection alone, so it reads 1 although two are stored.
    controller->chooseCollection(2);
    QCOMPARE(controller->selectorText(), QStringLiteral("诗班(1)"));
    controller->deleteCollectionTap();
    QCOMPARE(panel.rig.sheets.last()->text,
             QStringLiteral("删除类别将同时删除该类别中的收藏，是否确定删除 诗班 ?"));
    QVERIFY(panel.rig.sheets.press());
    // Checked right after the press without waiting: the fallback to 待分类 and the shorter list
    // belong to the tap itself.
    QCOMPARE(controller->currentCollectionName(), QStringLiteral("待分类"));
    QCOMPARE(controller->collections().size(), 2);
    // Back to 全部, which would still show the favourite if it had only been hidden along with its
    // collection.
    controller->chooseCollection(0);
    QCOMPARE(titles(controller->shownSongs()), QStringList({QStringLiteral("平安夜")}));
    // The reload builds the list from what is stored. The favourite of the deleted collection is
    // found again, and as no collection has its id any more it gets the label 删除的类别.
    panel.reload();
    QVERIFY(titles(controller->shownSongs()).contains(QStringLiteral("奇异恩典/删除的类别")));
}

// Each row gives an order setting and the titles it must produce. The songs are added as 晨光 at
// second 100, 奇异恩典 at 110 and 平安夜 at 120, so ascending time repeats that sequence and descending
// time reverses it.
void FavoritesPanelTest::order_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("expected");
    // 新歌 has the lower orderIndex, but 赞美诗 is followed.
    QTest::newRow("book order puts followed books first")
        << 0 << QStringList({QStringLiteral("奇异恩典"), QStringLiteral("平安夜"), QStringLiteral("晨光")});
    QTest::newRow("time ascending") << 1
                                    << QStringList({QStringLiteral("晨光"), QStringLiteral("奇异恩典"),
                                                    QStringLiteral("平安夜")});
    QTest::newRow("time descending") << 2
                                     << QStringList({QStringLiteral("平安夜"), QStringLiteral("奇异恩典"),
                                                     QStringLiteral("晨光")});
}

// Runs once for each row of order_data, with the same three favourites and another order setting.
void FavoritesPanelTest::order()
{
    QFETCH(int, order);
    QFETCH(QStringList, expected);
    Panel panel(*m_service, QStringLiteral("orderer"));
    QVERIFY(panel.made);
    // The mark is set on the book in memory before the controller starts. Without it the first row
    // would have no followed book to put in front.
    panel.bookStore->bookById(1)->isFollowed = true;
    qint64 now = 100;
    // The lambda reads the variable at each call, so raising it by 10 in the loop gives every
    // favourite its own second. With equal times the two time orders could not be told apart.
    Clock::setNowOverride([&now]() { return QDateTime::fromSecsSinceEpoch(now); });
    // The song of book 2 is added first, so the book order and the ascending time order give
    // different results.
    for (auto [id, book] : {std::pair{201, 2}, std::pair{101, 1}, std::pair{102, 1}}) {
        QCoro::waitFor(FavoriteStore::addFavorite(0, *score(id, book, QString())));
        now += 10;
    }
    auto* controller = panel.start();
    controller->setFavoriteOrder(order);
    QVERIFY(waitUntil([&]() { return controller->shownSongs().size() == 3; }));
    QCOMPARE(titles(controller->shownSongs()), expected);
    // The choice must also reach the stored preference, not only the list on screen.
    QCOMPARE(PrefKeys::FavoriteOrder.get(), qint64(order));
}

// A favourite added through the panel takes the id of the current collection. With 全部 current that
// id is -1, so the new favourite shows under 全部 but not under 待分类, which holds id 0.
void FavoritesPanelTest::addingWhileAllIsCurrentStoresMinusOne()
{
    Panel panel(*m_service, QStringLiteral("alladder"));
    QVERIFY(panel.made);
    auto* controller = panel.start();
    QCOMPARE(controller->currentCollectionName(), QStringLiteral("全部"));
    const SongPtr song = score(103, 1, QStringLiteral("新的一天"), 3, QStringLiteral("a"));
    // The panel's button acts on the shown score.
    controller->updateFavoriteLabel(song);
    QCoro::waitFor(controller->toggleFavoriteInPanel(song));
    QVERIFY(waitUntil(
        [&]() { return panel.rig.toasts.last() == QStringLiteral("已将 新的一天 添加到我的收藏"); }));
    // An entry of liveRows is the image id, a colon and the collection id, here image 103 in
    // collection -1.
    QCOMPARE(liveRows(personalPath()), QStringList({QStringLiteral("103:-1")}));
    QCOMPARE(controller->favoriteButtonText(), QStringLiteral("取消收藏"));
    controller->chooseCollection(1);
    QVERIFY(controller->shownSongs().isEmpty());
}

// The star of ScoreController and the button of the panel's controller show the same fact in two
// objects. The test toggles from either side in turn and checks that the other one follows.
void FavoritesPanelTest::starAndPanelButtonStayInStep()
{
    Panel panel(*m_service, QStringLiteral("stepper"));
    QVERIFY(panel.made);
    auto favorites = std::make_shared<StoreScoreFavorites>();
    Registry::Serving<ScoreFavorites> serving(favorites);
    Registry::put<BrowseHistoryController>([]() { return new BrowseHistoryController(); });
    auto* controller = panel.start();
    ScoreController screen;
    screen.start();
    const SongPtr song = score(101, 1, QStringLiteral("奇异恩典"));
    // The two objects do not share a shown score in this test, so each is told separately; leaving
    // one out would have them compare different songs.
    screen.setDisplayedScore(song);
    controller->updateFavoriteLabel(song);
    QCOMPARE(controller->favoriteButtonText(), QStringLiteral("添加收藏"));

    // The long press on the tab, then the panel's button, then the long press again.
    QCoro::waitFor(screen.toggleFavoriteOfShownScore());
    QVERIFY(waitUntil([&]() { return controller->favoriteButtonText() == QStringLiteral("取消收藏"); }));
    QCOMPARE(screen.favoriteColor(), QColor::fromRgba(ScoreController::kFavoriteAmber));
    // The star files its favourite under collection 0, unlike the panel's button, which uses -1
    // while 全部 is current.
    QCOMPARE(liveRows(personalPath()), QStringList({QStringLiteral("101:0")}));
    // Toggles the song the controller itself holds as current, which proves that it kept the one
    // given to updateFavoriteLabel.
    QCoro::waitFor(controller->toggleFavoriteInPanel(controller->currentSong()));
    QVERIFY(waitUntil([&]() { return screen.favoriteColor() == QColor(Qt::white); }));
    QCOMPARE(controller->favoriteButtonText(), QStringLiteral("添加收藏"));
    QCOMPARE(panel.rig.toasts.last(), QStringLiteral("已将 奇异恩典 从收藏中移除"));
    QCoro::waitFor(screen.toggleFavoriteOfShownScore());
    QVERIFY(waitUntil([&]() { return controller->favoriteButtonText() == QStringLiteral("取消收藏"); }));
    QCOMPARE(screen.favoriteColor(), QColor::fromRgba(ScoreController::kFavoriteAmber));
    // An answer for a score no longer shown leaves the star alone.
    screen.setDisplayedScore(score(102, 1, QStringLiteral("平安夜")));
    QCoro::waitFor(screen.refreshFavoriteStarColor());
    QCOMPARE(screen.favoriteColor(), QColor(Qt::white));
}

// The button must speak for the shown score only. Score 101 stays the shown one while 102 is
// deleted and 103 is added, and neither change may alter the button's text.
void FavoritesPanelTest::panelButtonFollowsTheShownScoreWhenOthersChange()
{
    Panel panel(*m_service, QStringLiteral("follower"));
    QVERIFY(panel.made);
    for (qint64 id : {101, 102})
        QCoro::waitFor(FavoriteStore::addFavorite(0, *score(id, 1, QString())));
    auto* controller = panel.start();
    QVERIFY(waitUntil([&]() { return controller->shownSongs().size() == 2; }));
    FavoritesPanel widget(controller, {}, [](const SongPtr&) {});
    widget.resize(400, 700);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QPushButton* button = widget.favoriteButton();
    RecordListView* rows = widget.favoriteRows();
    // Finds a row by its name and the line break that ends it, so a name that merely starts
    // another name does not match. Returns -1 when there is no such row, which makes it usable as
    // a wait condition as well.
    auto rowOf = [&](const QString& name) {
        const QStringList texts = RecordListRows::texts(rows);
        for (int i = 0; i < texts.size(); ++i) {
            if (texts.at(i).startsWith(name + QLatin1Char('\n')))
                return i;
        }
        return -1;
    };
    const SongPtr shown = score(101, 1, QStringLiteral("奇异恩典"));
    controller->updateFavoriteLabel(shown);
    QCOMPARE(button->text(), QStringLiteral("取消收藏"));

    // Deleting another favourite from the list leaves the shown score a favourite.
    const int other = rowOf(QStringLiteral("平安夜"));
    QVERIFY(other >= 0);
    // The delete mark is painted inside the row and is no widget of its own, so the tap is aimed
    // at the centre of its rectangle, worked out from the viewport's width.
    QVERIFY(RecordListRows::tap(rows, other, FavoritesPanel::deleteRect(rows->viewport()->width()).center()));
    QVERIFY(panel.rig.sheets.press());
    QVERIFY(waitUntil([&]() { return controller->shownSongs().size() == 1; }));
    QCOMPARE(liveRows(personalPath()), QStringList({QStringLiteral("101:0")}));
    QCOMPARE(button->text(), QStringLiteral("取消收藏"));

    // The button does what it says: it takes the shown score out, then puts it back.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(waitUntil([&]() { return liveRows(personalPath()).isEmpty(); }));
    // The database row goes first and the button's text may follow a moment later, so the text is
    // retried and not compared once.
    QTRY_COMPARE(button->text(), QStringLiteral("添加收藏"));

    // A favourite added elsewhere (the star of another score) leaves the shown one out.
    const SongPtr elsewhere = score(103, 1, QStringLiteral("新的一天"), 3, QStringLiteral("a"));
    QVERIFY(QCoro::waitFor(FavoriteStore::addFavorite(0, *elsewhere)));
    // The event tells the panel about the favourite that was stored directly. The new row is
    // awaited first, so that the button is checked after the panel has taken the change in.
    postAppEvent(FavoriteEvent{FavoriteChange::add, elsewhere});
    QVERIFY(waitUntil([&]() { return rowOf(QStringLiteral("新的一天")) >= 0; }));
    QCOMPARE(button->text(), QStringLiteral("添加收藏"));
    QTest::mouseClick(button, Qt::LeftButton);
    // Before its removal 101 was filed under 0. Put back by the panel's button with 全部 current, it
    // now carries -1.
    QVERIFY(waitUntil([&]() { return liveRows(personalPath()).contains(QStringLiteral("101:-1")); }));
    QTRY_COMPARE(button->text(), QStringLiteral("取消收藏"));
}

// The second line of a row ends in 离线歌曲 when the song's file is on disk and in 在线歌曲 when it is
// not. The test also checks that a row changes over when its file arrives later.
void FavoritesPanelTest::rowsTellASongOnDiskFromAnOnlineOne()
{
    Panel panel(*m_service, QStringLiteral("listener"));
    QVERIFY(panel.made);
    // Both scores have an online song; only the first one's is on disk.
    QVERIFY(LibraryTest::writeFile(SongBookStore::songAudioPathFor(11, dataRootPath()), "ID3"));
    for (qint64 id : {101, 103})
        QCoro::waitFor(FavoriteStore::addFavorite(0, *score(id, 1, QString())));
    auto* controller = panel.start();
    QVERIFY(waitUntil([&]() { return controller->shownSongs().size() == 2; }));
    FavoritesPanel widget(controller, {}, [](const SongPtr&) {});
    widget.resize(400, 700);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // The look at the disk comes after the first paint, so the texts are final only when both rows
    // have been checked.
    QTRY_COMPARE(widget.checkedFavorites(), 2);
    const QStringList texts = RecordListRows::texts(widget.favoriteRows());
    QCOMPARE(texts.size(), 2);
    // Recognises each row by its name and not by its place, so the test does not depend on the
    // order of the list.
    for (const QString& text : texts) {
        if (text.startsWith(QStringLiteral("奇异恩典\n")))
            QCOMPARE(text, QStringLiteral("奇异恩典\n赞美诗第1首 离线歌曲"));
        else
            QCOMPARE(text, QStringLiteral("新的一天\n赞美诗第3a首 在线歌曲"));
    }

    // The online song arrives: its row looks at the disk again and says so.
    SongPtr online;
    for (const SongPtr& song : controller->shownSongs())
        if (song->id == 103)
            online = song;
    // The pointer is tested first, as the loop leaves it null when 103 is not listed. The id must
    // be at least 1 because the file path below is built from it.
    QVERIFY(online && online->gId >= 1);
    QVERIFY(LibraryTest::writeFile(SongBookStore::songAudioPathFor(online->gId, dataRootPath()), "ID3"));
    // Writing the file alone tells the panel nothing. The play event carries the same id as the
    // row's gId, and that match is what makes the row look again.
    auto music = MusicPtr::create();
    music->musicId = online->gId;
    postAppEvent(PlayEvent{PlayEventKind::playing, PlaySource::main, music});
    QTRY_VERIFY(RecordListRows::texts(widget.favoriteRows())
                    .contains(QStringLiteral("新的一天\n赞美诗第3a首 离线歌曲")));
}

// Opens the real popup menu from the selector, measures its entries and closes it without a
// choice, which must leave the current collection as it was.
void FavoritesPanelTest::collectionMenuEntriesAre48High()
{
    Panel panel(*m_service, QStringLiteral("chooser"));
    QVERIFY(panel.made);
    auto* controller = panel.start();
    FavoritesPanel widget(controller, {}, [](const SongPtr&) {});
    widget.resize(400, 700);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTest::mouseClick(widget.collectionSelector(), Qt::LeftButton);
    // The popup may open after the click has returned, so it is awaited before the pointer is
    // fetched and used.
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QStringList names;
    for (QAction* action : menu->actions()) {
        names << action->text();
        QCOMPARE(menu->actionGeometry(action).height(), 48);
    }
    QCOMPARE(names, QStringList({QStringLiteral("全部"), QStringLiteral("待分类")}));
    menu->close();
    QTRY_VERIFY(!QApplication::activePopupWidget());
    // The menu lives in the click's handler, which reads its answer one turn after it closed.
    QTest::qWait(50);
    QCOMPARE(controller->currentCollectionName(), QStringLiteral("全部"));
}

// One confirmation covers further deletions for a while. The first delete asks, one 59 seconds
// later goes through unasked, and one another 62 seconds on, 121 seconds after the first, asks
// again.
void FavoritesPanelTest::deleteAsksAgainAfterAMinute()
{
    Panel panel(*m_service, QStringLiteral("confirmer"));
    QVERIFY(panel.made);
    qint64 nowMs = 1'000'000;
    Clock::setNowOverride([&nowMs]() { return QDateTime::fromMSecsSinceEpoch(nowMs); });
    for (qint64 id : {101, 102, 103})
        QCoro::waitFor(FavoriteStore::addFavorite(0, *score(id, 1, QString())));
    auto* controller = panel.start();
    QVERIFY(waitUntil([&]() { return controller->shownSongs().size() == 3; }));
    // Reads the list anew at each call. As it shrinks after a delete, place 0 is a different
    // favourite each time.
    auto shownAt = [&](int i) { return controller->shownSongs().at(i); };

    controller->deleteFavoriteTap(shownAt(0));
    QCOMPARE(panel.rig.sheets.sheets.size(), 1);
    QCOMPARE(panel.rig.sheets.last()->title, QStringLiteral("注意"));
    QVERIFY(panel.rig.sheets.press());
    QVERIFY(waitUntil([&]() { return controller->shownSongs().size() == 2; }));
    nowMs += 59'000;
    controller->deleteFavoriteTap(shownAt(0));
    QVERIFY(waitUntil([&]() { return controller->shownSongs().size() == 1; }));
    // Still one sheet in total: the second delete went through without asking.
    QCOMPARE(panel.rig.sheets.sheets.size(), 1);
    nowMs += 62'000;
    controller->deleteFavoriteTap(shownAt(0));
    QCOMPARE(panel.rig.sheets.sheets.size(), 2);
    // The second sheet is left unanswered, so the last favourite must still be listed.
    QCOMPARE(controller->shownSongs().size(), 1);
}

// Each edit starts the 500 ms wait afresh, so three quick edits end in one filter run with the
// last text.
void FavoritesPanelTest::aBurstOfKeysFiltersOnce()
{
    Panel panel(*m_service, QStringLiteral("filterer"));
    QVERIFY(panel.made);
    for (qint64 id : {101, 102, 103})
        QCoro::waitFor(FavoriteStore::addFavorite(0, *score(id, 1, QString())));
    auto* controller = panel.start();
    QVERIFY(waitUntil([&]() { return controller->shownSongs().size() == 3; }));
    QSignalSpy runs(controller, &FavoritesPanelController::filterRan);
    for (const char* text : {"平", "平安", "安"})
        controller->editFilter(QString::fromUtf8(text));
    // No event has been processed since the edits, so the timer must be running and no run may
    // have happened yet.
    QVERIFY(controller->filterTimer()->isActive());
    QCOMPARE(controller->filterTimer()->interval(), 500);
    QCOMPARE(runs.size(), 0);
    QVERIFY(runs.wait(2000));
    // A timer for each key would fire its extra runs at almost the same time as the first, so a
    // further 100 ms is enough to catch them.
    QTest::qWait(100);
    QCOMPARE(runs.size(), 1);
    // Only 平安夜 contains 安 among the three names, which shows that the last text was used.
    QCOMPARE(titles(controller->shownSongs()), QStringList({QStringLiteral("平安夜")}));
}

// Checks that playback takes its list from the filtered favourites and leaves out those without a
// song, and which entry it then starts with.
void FavoritesPanelTest::playListFollowsTheFilter()
{
    Panel panel(*m_service, QStringLiteral("player"));
    QVERIFY(panel.made);
    // 101 and 103 have songs, 102 has none.
    for (qint64 id : {101, 102, 103})
        QCoro::waitFor(FavoriteStore::addFavorite(0, *score(id, 1, QString())));
    auto* controller = panel.start();
    QVERIFY(waitUntil([&]() { return controller->shownSongs().size() == 3; }));
    // Applies the filter directly and so skips the typing delay. Only 102 is left, and it has no
    // song, so the play list comes out empty and a toast is shown.
    controller->applyFavoriteFilter(controller->collections().at(0), QStringLiteral("平安"));
    controller->playTap(nullptr);
    QCOMPARE(panel.rig.toasts.last(), QStringLiteral("无歌曲,无法播放."));
    QVERIFY(panel.played.isEmpty());
    QCOMPARE(controller->playButtonText(), QStringLiteral("播放"));

    controller->applyFavoriteFilter(controller->collections().at(0), QString());
    // Score 103 was added last, so it stands at one end of the list, first or third depending on
    // the order in force.
    const SongPtr start = controller->shownSongs().at(0)->id == 103 ? controller->shownSongs().at(0)
                                                                    : controller->shownSongs().at(2);
    controller->playFavorites(nullptr, start);
    // Three favourites are shown but only 101 and 103 have songs, hence two entries. The start
    // entry is the one asked for, not simply the first of them.
    QCOMPARE(panel.played.size(), 2);
    QVERIFY(panel.startEntry);
    QCOMPARE(panel.startEntry->imageId, qint64(103));
    QCOMPARE(controller->playButtonText(), QStringLiteral("停止"));
    QCOMPARE(PrefKeys::FavoritePlayGroup.get(), QStringLiteral("全部"));
    // A start without any song plays from the first playable one.
    controller->playTap(nullptr);
    // While a list is playing, the same tap stops it and the button offers 播放 again.
    QCOMPARE(controller->playButtonText(), QStringLiteral("播放"));
    const auto withoutSong = std::find_if(controller->shownSongs().cbegin(), controller->shownSongs().cend(),
                                          [](const SongPtr& s) { return s->id == 102; });
    controller->playFavorites(nullptr, *withoutSong);
    QCOMPARE(panel.startEntry, panel.played.constFirst());
}

// A favourite can be moved only into a collection the user has made. With just the built-ins there
// is nothing to offer, so a toast comes in place of the list sheet.
void FavoritesPanelTest::changeCollectionNeedsAUserCollection()
{
    Panel panel(*m_service, QStringLiteral("mover"));
    QVERIFY(panel.made);
    QCoro::waitFor(FavoriteStore::addFavorite(0, *score(101, 1, QStringLiteral("奇异恩典"))));
    auto* controller = panel.start();
    QVERIFY(waitUntil([&]() { return controller->shownSongs().size() == 1; }));
    controller->changeFavoriteCollection(controller->shownSongs().at(0));
    QCOMPARE(panel.rig.toasts.last(), QStringLiteral("请先建立类别"));
    const auto saved = QCoro::waitFor(
        saveFavoriteCollection({0, QStringLiteral("诗班"), QString(), QStringLiteral("mover")}));
    // The collection was saved past the controller, which has to load the collections again before
    // it can offer the new one.
    QCoro::waitFor(controller->loadFavoriteCollections(QStringLiteral("mover")));
    controller->changeFavoriteCollection(controller->shownSongs().at(0));
    QCOMPARE(panel.rig.sheets.last()->kind, QStringLiteral("list"));
    // Choice 0 is the user's own collection, since the built-ins are left out of the sheet. The
    // stored row then carries the id given by the service.
    panel.rig.sheets.last()->onSelect(0);
    QVERIFY(waitUntil([&]() {
        return liveRows(personalPath()) == QStringList({QStringLiteral("101:%1").arg(saved.data().id)});
    }));
    QCOMPARE(titles(controller->shownSongs()), QStringList({QStringLiteral("奇异恩典/诗班")}));
}

// Opens the feed tabs and counts the requests that reach the service. A feed is fetched on the
// first visit or on a refresh, and entries of books that are not listed here are dropped.
void FavoritesPanelTest::feedsAreFetchedOnceAndKeepListedBooks()
{
    Panel panel(*m_service, QStringLiteral("feeder"));
    QVERIFY(panel.made);
    // The service's catalogue: 1001 of "晨星诗歌" (listed here) and 2001 of "溪水旁" (not listed).
    auto book = SongBookPtr::create(1, QStringLiteral("晨星诗歌"), 0);
    book->timestamp = 1;
    book->songs = {score(1001, 1, QStringLiteral("歌声永不息"))};
    book->songsLoadedAt = 1;
    // Replaces the whole list of books, so that 晨星诗歌 is the only one the feed entries can belong
    // to.
    panel.bookStore->editableBooks() = {book};
    // Both images are saved as favourites on the service, so that the feed has one entry to keep
    // and one to drop.
    for (qint64 id : {1001, 2001}) {
        FavoriteImage favorite;
        favorite.imageId = id;
        favorite.imageCode = QString();
        favorite.localTimestamp = 5;
        favorite.loginName = QStringLiteral("feeder");
        QVERIFY(QCoro::waitFor(saveFavoriteImage(favorite)).success());
    }
    auto* controller = panel.start();
    SongPtr shown;
    controller->setShowScore([&shown](const SongPtr& song) { shown = song; });
    // The service may have answered this request in earlier tests, so only the difference from
    // this count means anything.
    const int before = m_service->requestCount(QStringLiteral("/favorite/recommended"));
    controller->selectTab(FavoritesPanelController::recent);
    QVERIFY(waitUntil([&]() { return !controller->recommended().isEmpty(); }));
    // Leaving the tab and coming back must use the entries already held, which keeps the count at
    // one more than before.
    controller->selectTab(FavoritesPanelController::mine);
    controller->selectTab(FavoritesPanelController::recent);
    QCOMPARE(m_service->requestCount(QStringLiteral("/favorite/recommended")), before + 1);
    QStringList books;
    for (const RecommendedFavorite& entry : controller->recommended())
        books << entry.bookName;
    // One book may have several entries; a single name left over means that none came from another
    // book.
    books.removeDuplicates();
    QCOMPARE(books, QStringList({QStringLiteral("晨星诗歌")}));
    // The refresh empties the list at once; the tap waits for the answer to fill it again.
    controller->refreshRecommended();
    QVERIFY(controller->recommended().isEmpty());
    QVERIFY(waitUntil([&]() { return !controller->recommended().isEmpty(); }));
    QCOMPARE(m_service->requestCount(QStringLiteral("/favorite/recommended")), before + 2);
    controller->tapRecommended(0);
    QVERIFY(waitUntil([&]() { return shown != nullptr; }));
    QCOMPARE(shown->id, qint64(1001));

    controller->selectTab(FavoritesPanelController::hottestTab);
    QVERIFY(waitUntil([&]() { return !controller->hottest().isEmpty(); }));
    QCOMPARE(controller->hottest().constFirst().bookName, QStringLiteral("晨星诗歌"));
    // Without a network the refresh is refused with a toast at once, so nothing is awaited here.
    AppEnvironment::currentConnectivity = {ConnectivityKind::none};
    controller->refreshRecommended();
    QCOMPARE(panel.rig.toasts.last(), QStringLiteral("未联网"));
}

// The two times lie on either side of the long-press limit: 700 ms must open the menu, 200 ms must
// count as a plain tap.
void FavoritesPanelTest::rowLongPressHeldWhileTheLoopWasBusy_data()
{
    QTest::addColumn<int>("heldMs");
    QTest::addColumn<bool>("longPress");
    QTest::newRow("held 700 ms opens the menu") << 700 << true;
    QTest::newRow("held 200 ms shows the score") << 200 << false;
}

// A busy program may take the release from its queue before the long-press timer gets its turn;
// the press and release are delivered here back to back, the timer never running between.
void FavoritesPanelTest::rowLongPressHeldWhileTheLoopWasBusy()
{
    QFETCH(int, heldMs);
    QFETCH(bool, longPress);
    Panel panel(*m_service, QStringLiteral("presser"));
    QVERIFY(panel.made);
    QCoro::waitFor(FavoriteStore::addFavorite(0, *score(101, 1, QStringLiteral("奇异恩典"))));
    auto* controller = panel.start();
    QVERIFY(waitUntil([&]() { return controller->shownSongs().size() == 1; }));
    SongPtr shown;
    FavoritesPanel widget(controller, {}, [&shown](const SongPtr& song) { shown = song; });
    widget.resize(400, 600);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QWidget* row = widget.favoriteRows()->viewport();
    QCOMPARE(RecordListRows::texts(widget.favoriteRows()).size(), 1);
    // A point 20 pixels from the left edge, at half the height of the first row.
    const QPointF at(20, widget.favoriteRows()->rowRect(0).center().y());
    const QPointF global = row->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The times are set by hand because both events are delivered within the same instant. The
    // held time can only come from their difference, for example 10700 - 10000 = 700 ms.
    press.setTimestamp(10000);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    release.setTimestamp(10000 + heldMs);
    // sendEvent delivers directly and returns when the event has been handled, so no timer can
    // fire between the press and the release.
    QApplication::sendEvent(row, &press);
    QApplication::sendEvent(row, &release);
    QMenu* menu = widget.findChild<QMenu*>();
    // Exactly one of the two outcomes may happen: a long press opens the menu and shows no score,
    // a short one shows the score and opens no menu.
    QCOMPARE(menu != nullptr, longPress);
    QCOMPARE(shown != nullptr, !longPress);
    if (menu)
        menu->close();
}

// A real collection: 5,000 favourites of one book. Only a screen of rows is painted; a tap deep in
// the list shows that score, a delete there takes out that row only, and the view stays put.
void FavoritesPanelTest::fiveThousandFavoritesKeepTheirPlaceThroughATapAndADelete()
{
    Panel panel(*m_service, QStringLiteral("collector"));
    QVERIFY(panel.made);
    constexpr int kCount = 5000;
    // A recursive query that counts from 1 to 5000: a row is added as long as the last number is
    // below the limit, so 4999 still yields 5000. Both inserts use it and thus agree on the ids
    // 10001 to 15000.
    const QString many =
        QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<%1) ")
            .arg(kCount);
    QVERIFY(
        LibraryTest::query(databaseFilePath(QLatin1String(kBooksDatabase)),
                           many + QStringLiteral("insert into Image(id,bookid,n,key,no,mt,a,gid,bid,ts,fs) "
                                                 "select 10000+i,1,'歌'||i,'',100+i,'',0,0,0,1,1 from n"))
            .ok());
    // The newest first: favourite i was added at second i.
    QVERIFY(LibraryTest::query(personalPath(), many + QStringLiteral("insert into FavoriteImage(ImageId,"
                                                                     "CollectionId,IsDeleted,lt,ut) "
                                                                     "select 10000+i,0,0,i,0 from n"))
                .ok());
    auto* controller = panel.start();
    // Loading this many favourites may take far longer than a few, so the wait is given 20
    // seconds.
    QVERIFY(waitUntil([&]() { return controller->shownSongs().size() == kCount; }, 20000));
    SongPtr shown;
    FavoritesPanel widget(controller, {}, [&shown](const SongPtr& song) { shown = song; });
    widget.resize(400, 700);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    RecordListView* rows = widget.favoriteRows();
    QCOMPARE(RecordListRows::texts(rows).size(), kCount);
    // Newest first puts i = 5000 on top, and its number in the book is 100 + 5000 = 5100. In
    // general row r shows 歌 followed by 5000 - r.
    QCOMPARE(RecordListRows::texts(rows).at(0), QStringLiteral("歌5000\n赞美诗第5100首"));
    QVERIFY(RecordListRows::shownRows(rows).size() < 15);
    // Only the painted rows looked for their files.
    QTRY_VERIFY(widget.checkedFavorites() > 0);
    QVERIFY2(widget.checkedFavorites() <= RecordListRows::shownRows(rows).size(),
             qPrintable(QString::number(widget.checkedFavorites())));

    // Until the view has been laid out the scroll range is empty, and setValue would be cut back
    // to 0.
    QTRY_VERIFY(rows->verticalScrollBar()->maximum() > 0);
    rows->verticalScrollBar()->setValue(FavoritesPanel::kRowHeight * 2500);
    // Lets the view repaint, so that the shown rows are read at the new position.
    QCoreApplication::processEvents();
    const int scroll = rows->verticalScrollBar()->value();
    const int first = RecordListRows::shownRows(rows).constFirst();
    QCOMPARE(first, 2500);
    QVERIFY(RecordListRows::tap(rows, first + 2));
    QVERIFY(shown);
    // Row 2502 holds 5000 - 2502 = 2498.
    QCOMPARE(shown->name, QStringLiteral("歌2498"));
    QCOMPARE(controller->selectedSong(), shown);
    QCOMPARE(rows->verticalScrollBar()->value(), scroll);

    // The spies are set before the delete, because a model reset would also give the right rows
    // but would lose the scroll position and the selection.
    QSignalSpy resets(rows->model(), &QAbstractItemModel::modelReset);
    QSignalSpy removals(rows->model(), &QAbstractItemModel::rowsRemoved);
    QVERIFY(
        RecordListRows::tap(rows, first + 3, FavoritesPanel::deleteRect(rows->viewport()->width()).center()));
    QCOMPARE(panel.rig.sheets.last()->title, QStringLiteral("注意"));
    QVERIFY(panel.rig.sheets.press());
    QVERIFY(waitUntil([&]() { return controller->shownSongs().size() == kCount - 1; }));
    QCOMPARE(resets.count(), 0);
    QCOMPARE(removals.count(), 1);
    // The signal's arguments are the parent, the first and the last row removed, so argument 1 is
    // the first one, here row 2503.
    QCOMPARE(removals.at(0).at(1).toInt(), first + 3);
    QCOMPARE(rows->verticalScrollBar()->value(), scroll);
    QCOMPARE(RecordListRows::shownRows(rows).constFirst(), first);
    // Row 2503 held 歌2497 before the delete; the next one, 歌2496, has moved up into its place.
    QVERIFY(RecordListRows::texts(rows).at(first + 3).startsWith(QStringLiteral("歌2496\n")));
    // The tapped favourite is still the chosen one, two rows further up than the deleted one.
    QVERIFY(RecordListRows::texts(rows).at(first + 2).startsWith(QStringLiteral("歌2498\n")));
}

// Supplies main() with an application object and runs the test class. The moc file has to be
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FavoritesPanelTest)
#include "tst_favorites_panel.moc"
