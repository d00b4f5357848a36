/*
 * Runs adding a song to a song list from end to end, against a local service started on a small
 * catalogue written to a temporary folder. One test drives the sheet itself: a first add, a
 * refused second add, a new list made from the sheet, and playing the list that results. The other
 * starts from the player's button and watches its glyph change. A data-driven test covers the
 * sheet's height on its own. In both service tests the preferences are loaded first, and the
 * service must be running before its address is stored for the API calls.
 */
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/service/song_list_api.h"
#include "app/songs/add_to_song_list_sheet.h"
#include "app/songs/play_controller.h"
#include "app/songs/song_list_controller.h"
#include "app/songs/ui/add_to_song_list_panel.h"
#include "app/songs/ui/play_view.h"
#include "app/widgets/bottom_sheet_panel.h"
#include "app/widgets/sheet_overlay.h"
#include "tests/support/fake_login_guard.h"
#include "tests/support/local_service_launcher.h"
#include "tests/support/player_rig.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_environment.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
// QVERIFY leaves the function with a plain return, so this helper has to return void.
void writeFile(const QString& path, const QByteArray& bytes)
{
    // QFile does not create missing folders, so the parent path is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// One book with one score that has a song (51003).
void writeCatalogue(const QString& dir)
{
    writeFile(
        dir + QStringLiteral("/books_schema.sql"),
        "CREATE TABLE Book (id INTEGER, name TEXT, booktype INTEGER, remark TEXT, ts INTEGER, oid INTEGER,"
        " mt INTEGER, categorys TEXT);"
        "CREATE TABLE Image (id INTEGER, bookid INTEGER, n TEXT, key TEXT, no INTEGER, mt TEXT, a INTEGER,"
        " gid INTEGER, bid INTEGER, numberofstrokes INTEGER, firstletter TEXT, category TEXT, remark TEXT,"
        " ts INTEGER, fs INTEGER, ip TEXT, gp TEXT, bp TEXT, rp TEXT);");
    // These inserts name no columns, so the values must follow the column order of the schema
    // above. In the Image row 1003 lands in id and 51003 in gid, the two ids that playingSong()
    // uses.
    writeFile(dir + QStringLiteral("/books_data.sql"),
              "insert into Book values(1,'晨星诗歌',0,NULL,330178747,1,0,'赞美');"
              "insert into Image values(1003,1,'溪水如溪流','溪水如溪流',3,'a',1,51003,0,13,'X','新年',NULL,"
              "331097291,0,NULL,NULL,NULL,NULL);");
}

// The ids must match the Image row of writeCatalogue, or the service would be asked about a song
// that its catalogue does not hold.
Music playingSong()
{
    Music song;
    song.musicId = 51003;
    song.imageId = 1003;
    song.name = QStringLiteral("溪水如溪流");
    return song;
}

QList<QPushButton*> entriesOf(QWidget* panel)
{
    return panel->findChildren<QPushButton*>(QStringLiteral("songListEntry"));
}
} // namespace

class AddToSongListTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sheetHeight_data();
    void sheetHeight();
    void addedSongShowsInItsListAndPlaysFromIt();
    void thePlayersButtonShowsTheAdd();
};

void AddToSongListTest::sheetHeight_data()
{
    QTest::addColumn<int>("lists");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<double>("height");
    QTest::newRow("no lists") << 0 << false << 200.0;
    QTest::newRow("2 narrow") << 2 << false << 260.0;
    QTest::newRow("3 wide") << 3 << true << 215.0;
    // From here the height no longer grows with the number of lists; a narrow sheet stops at 500.
    QTest::newRow("5 narrow is capped") << 5 << false << 500.0;
    QTest::newRow("8 wide") << 8 << true << 440.0;
}

void AddToSongListTest::sheetHeight()
{
    QFETCH(int, lists);
    QFETCH(bool, wide);
    QFETCH(double, height);
    QCOMPARE(AddToSongListSheet::heightFor(lists, wide), height);
}

void AddToSongListTest::addedSongShowsInItsListAndPlaysFromIt()
{
    TestEnvironment env;
    env.loadPrefs();
    ServiceTestState serviceState;
    QTemporaryDir dir;
    writeCatalogue(dir.path());
    // Declared after dir, so the service object is destroyed before the temporary folder with its
    // catalogue is removed.
    LocalServiceLauncher service(LocalServiceLauncher::Options{{}, {}, dir.path(), {}, {}});
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    // The address is known only once the service has started, and the API calls below depend on
    // it.
    PrefKeys::TestApiHost.set(service.apiUrl());
    PrefKeys::LoginName.set(QStringLiteral("amy"));
    RecordedToasts toasts;

    SongList made;
    made.name = QStringLiteral("晨祷");
    made.loginName = QStringLiteral("amy");
    // Made through the API rather than the sheet, so that the sheet opens with exactly one entry.
    const auto created = QCoro::waitFor(createSongList(made));
    QVERIFY2(created.success(), qPrintable(requestResultErrorText(created)));

    QWidget window;
    window.resize(400, 700);
    window.show();
    // The flag is written through a pointer when the service has answered, which can be after the
    // panel is gone, so the caller's variable must outlive the request. The returned QPointer lets
    // the test see the panel being deleted.
    auto open = [&](bool* added) {
        auto* sheet = new AddToSongListSheet(playingSong(), [added]() { *added = true; });
        auto* panel = new AddToSongListPanel(sheet);
        SheetOverlay::open(panel, SheetOverlay::Placement::bottom, &window);
        return QPointer<AddToSongListPanel>(panel);
    };

    bool added = false;
    QPointer<AddToSongListPanel> first = open(&added);
    // The entries arrive from the service after the panel opens, so they have to be waited for.
    QVERIFY(waitUntil([&]() { return first && entriesOf(first).size() == 1; }));
    QCOMPARE(first->findChild<QLabel*>(QStringLiteral("addToSongListTitle"))->text(),
             QStringLiteral("将 溪水如溪流 添加到"));
    QCOMPARE(first->height(), 200);
    QVERIFY(!first->findChild<QLabel*>(QStringLiteral("alreadyInList")));
    QTest::mouseClick(entriesOf(first).first(), Qt::LeftButton);
    // The sheet leaves at once; the answer comes after.
    QVERIFY(waitUntil([&]() { return !first; }));
    QVERIFY(waitUntil([&]() { return added; }));
    QCOMPARE(toasts.last(), QStringLiteral("已将 溪水如溪流 添加到歌单 晨祷"));
    // This count is the baseline for the second attempt, which must not raise it.
    QCOMPARE(service.requestCount(QStringLiteral("/music/list/addMusic")), 1);

    bool addedAgain = false;
    QPointer<AddToSongListPanel> second = open(&addedAgain);
    QVERIFY(
        waitUntil([&]() { return second && second->findChild<QLabel*>(QStringLiteral("alreadyInList")); }));
    // The entry stays clickable although the song is in the list; the click is answered locally
    // with a toast, and the sheet remains open.
    QTest::mouseClick(entriesOf(second).first(), Qt::LeftButton);
    QCOMPARE(toasts.last(), QStringLiteral("已在此歌单"));
    QVERIFY(second);
    // Gives a wrongly sent request time to reach the service; comparing the count at once could
    // miss it.
    QTest::qWait(100);
    QCOMPARE(service.requestCount(QStringLiteral("/music/list/addMusic")), 1);
    QVERIFY(!addedAgain);

    // "新建歌单" works before the song-list page was ever opened; the new list joins the sheet.
    QVERIFY(!Registry::isRegistered<SongListController>());
    QTest::mouseClick(second->findChild<QPushButton*>(QStringLiteral("createSongList")), Qt::LeftButton);
    BottomSheetPanel* editor = nullptr;
    QVERIFY(waitUntil([&]() {
        // The song-list sheet may itself be among these panels, so the editor is told apart by the
        // child widget it contains.
        for (auto* panel : window.findChildren<BottomSheetPanel*>())
            if (panel->findChild<QWidget*>(QStringLiteral("songListEditor")))
                editor = panel;
        return editor != nullptr;
    }));
    // Pressed with an empty name on purpose: the editor must stay open and show its message
    // instead of creating a list.
    editor->pressAction(0);
    // isVisibleTo asks only about the label within the editor, so the result does not depend on
    // whether the editor's own parents are shown yet.
    QVERIFY(editor->findChild<QLabel*>(QStringLiteral("songListNameMissing"))->isVisibleTo(editor));
    editor->findChild<QLineEdit*>(QStringLiteral("songListName"))->setText(QStringLiteral("晚祷"));
    editor->pressAction(0);
    // The sheet opened earlier is still there and gains the new list without being reopened.
    QVERIFY(waitUntil([&]() { return second && entriesOf(second).size() == 2; }));
    const auto mine = QCoro::waitFor(fetchPersonalSongLists(QStringLiteral("amy")));
    QCOMPARE(mine.data().size(), 2);
    QCOMPARE(mine.data().at(1).name, QStringLiteral("晚祷"));
    // The editor's privacy setting was not touched, so this is what a new list gets by default.
    QVERIFY(mine.data().at(1).isPrivate);

    // The play-list panel's "我的歌单" plays that list.
    PlayerRig rig;
    // The list value dates from before the song was added, yet playing it must yield the song.
    QVERIFY(QCoro::waitFor(rig.controller()->playMySongList(created.data())));
    QCOMPARE(rig.controller()->playList()->items().size(), 1);
    QCOMPARE(rig.controller()->playList()->items().first()->musicId, qint64(51003));
}

void AddToSongListTest::thePlayersButtonShowsTheAdd()
{
    TestEnvironment env;
    env.loadPrefs();
    ServiceTestState serviceState;
    QTemporaryDir dir;
    writeCatalogue(dir.path());
    LocalServiceLauncher service(LocalServiceLauncher::Options{{}, {}, dir.path(), {}, {}});
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    PrefKeys::TestApiHost.set(service.apiUrl());
    PrefKeys::LoginName.set(QStringLiteral("amy"));
    RecordedToasts toasts;
    SongList made;
    made.name = QStringLiteral("晨祷");
    made.loginName = QStringLiteral("amy");
    QVERIFY(QCoro::waitFor(createSongList(made)).success());
    // Answers that the user is logged in, for as long as this object lives, so the button leads to
    // the sheet and not to a login.
    Registry::Serving<LoginGuard> guard(std::make_shared<FakeLoginGuard>([]() { return true; }));
    PlayerRig rig;
    PlayController* player = rig.controller();
    player->setLookups(PlayerRig::offlineLookups());

    QWidget window;
    window.resize(400, 700);
    // The window owns the view. It is declared after the rig and so destroyed before it, which
    // means the view never outlives its controller.
    auto* view = new PlayView(player, &window);
    view->resize(window.size());
    window.show();
    QCoro::waitFor(player->playSong(makeMusicItem(playingSong()), PlaySource::song));
    QAbstractButton* button = view->addToSongListButton();
    // The glyph before the add; the same property is polled below to see the button change.
    QCOMPARE(button->property("playerGlyph").toInt(), 0xE03B);
    button->click();
    QPointer<AddToSongListPanel> panel;
    QVERIFY(waitUntil([&]() {
        // Looked up afresh on each poll, because the panel need not exist yet when click()
        // returns.
        panel = window.findChild<AddToSongListPanel*>();
        return panel && entriesOf(panel).size() == 1;
    }));
    QTest::mouseClick(entriesOf(panel).first(), Qt::LeftButton);
    // The change has to come without reopening the view: the finished add reaches the button by
    // itself.
    QVERIFY(waitUntil([&]() { return button->property("playerGlyph").toInt() == 0xE065; }));
    QCOMPARE(toasts.last(), QStringLiteral("已将 溪水如溪流 添加到歌单 晨祷"));
}

QTEST_MAIN(AddToSongListTest)
#include "tst_add_to_song_list.moc"
