/*
 * Runs the song list detail controller and its panel through Qt Test, mostly against a recording
 * server that gives set replies and keeps the requests it got, and in two tests against a local
 * service started for the purpose. init() gives each test a fresh rig with amy logged in. A test
 * then sets its replies, loads a list, acts through the controller or through clicks, and compares
 * the panel, the controller and the requests sent. Controllers are not handed to each other but
 * meet through the registry, and the playing song arrives as a posted event, so both must be in
 * place before the step that needs them.
 */
#include "app/core/event_bus.h"
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/service/song_list_api.h"
#include "app/shell/widget_services.h"
#include "app/songs/model/play_event.h"
#include "app/songs/song_list_controller.h"
#include "app/songs/song_list_detail_controller.h"
#include "app/songs/ui/play_view.h"
#include "app/songs/ui/player_control_bar.h"
#include "app/songs/ui/song_list_detail_panel.h"
#include "app/songs/ui/song_list_page.h"
#include "app/widgets/record_list_view.h"
#include "tests/support/fake_login_guard.h"
#include "tests/support/local_service_launcher.h"
#include "tests/support/player_rig.h"
#include "tests/support/record_list_rows.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/recording_server.h"
#include "tests/support/scripted_sheets.h"
#include "tests/support/server_test_rig.h"
#include "tests/support/test_environment.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Songs named after their ids: "第1首" for id 1.
QByteArray namedSongsEnvelope(const QList<int>& ids)
{
    QByteArray items;
    for (int id : ids) {
        // The comma goes in before each item but the first, so an empty id list still gives a
        // valid empty array.
        if (!items.isEmpty())
            items += ',';
        // Turned into UTF-8 bytes because the rest of the body is joined as bytes around it.
        const QByteArray name = QStringLiteral("第%1首").arg(id).toUtf8();
        items += R"({"musicId":)" + QByteArray::number(id) + R"(,"imageId":1003,"bookId":1,"name":")" + name +
                 R"(","musicName":"溪水","type":0,"singer":"合唱团","zan":"3","songListId":7,"no":3,)"
                 R"("isAddendum":false,"state":1,"size":0,"isFavorite":false,"isZan":false})";
    }
    return R"({"code":200,"msg":"","result":[)" + items + "]}";
}

// Ids count from 1 while rows count from 0, so without exceptions row r holds id r + 1. The ids in
// except are left out, which gives the list as it stands after a delete: idsUpTo(2000, {1501,
// 1503}) has 1998 ids. A count of 0 gives an empty list.
QList<int> idsUpTo(int count, const QList<int>& except = {})
{
    QList<int> ids;
    for (int id = 1; id <= count; ++id)
        if (!except.contains(id))
            ids << id;
    return ids;
}

// Every song here has the same name, so tests tell them apart by musicId alone. The songListId
// stays 7 whichever list is asked for.
QByteArray songsEnvelope(const QList<int>& ids)
{
    QByteArray items;
    for (int id : ids) {
        if (!items.isEmpty())
            items += ',';
        items +=
            R"({"musicId":)" + QByteArray::number(id) +
            R"(,"imageId":1003,"bookId":1,"name":"溪水","musicName":"溪水","type":0,"singer":"","zan":"0",)"
            R"("songListId":7,"no":3,"isAddendum":false,"state":1,"size":0,"isFavorite":false,"isZan":false})";
    }
    return R"({"code":200,"msg":"","result":[)" + items + "]}";
}

// The owner goes into loginName, which is set against the logged-in name to tell whose list it is.
// An imageId of 3 gives the list a cover, so a test of a list without one has to set 0 itself.
SongList listOf(qint64 id, const QString& owner, const QString& uploader = QString())
{
    SongList list;
    list.id = id;
    list.name = QStringLiteral("晨祷");
    list.loginName = owner;
    list.uploader = uploader;
    list.imageId = 3;
    return list;
}

// The ids travel in the musicIds header, joined by commas. Splitting an empty header gives one
// empty piece, which is skipped, as it would otherwise turn into an id of 0.
QList<qint64> sentIds(const RecordingServer::Request& request)
{
    QList<qint64> ids;
    for (const QByteArray& id : request.header("musicIds").split(','))
        if (!id.isEmpty())
            ids << id.toLongLong();
    return ids;
}

// Matches are copied in the order the server holds them, so a result does not grow when more
// requests come in: ask again to see those. The path has to match in full, and the method is not
// compared.
QList<RecordingServer::Request> requestsTo(const RecordingServer& server, const QString& path)
{
    QList<RecordingServer::Request> found;
    for (const auto& request : server.requests)
        if (request.path == path)
            found << request;
    return found;
}

// The rows with the line under them that marks the player's song.
QList<int> markedRows(const SongListDetailPanel& panel)
{
    QList<int> rows;
    const QAbstractItemModel* model = panel.songList()->model();
    // Asks the model and not the view, so rows scrolled out of sight are found as well, in rising
    // order.
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 0).data(SongListDetailPanel::kCurrentSongRole).toBool())
            rows << row;
    return rows;
}

// isVisibleTo() tells whether the child would show along with the panel, whatever the state of the
// window. A child that is not found counts as not shown, so false alone does not tell a hidden
// widget from a missing one.
bool shown(QWidget* panel, const char* name)
{
    auto* child = panel->findChild<QWidget*>(QString::fromLatin1(name));
    return child && child->isVisibleTo(panel);
}
} // namespace

// One object runs all the test functions and data rows, so whatever must be new for each of them
// is made in init() and dropped in cleanup(), not in a constructor.
class SongListDetailTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void whatTheViewerMaySee_data();
    void whatTheViewerMaySee();
    void removeSendsOnlyTheTickedSongsShown();
    void unfollowRemovesEveryCopy();
    void deleteAsksThenHidesAndReloadsMyLists();
    void theLineFollowsThePlayingSong();
    void aLongListShowsAScreenAndKeepsItsPlace();
    void thePlayerBarsTitleOpensThePlayer();
    void deletedListsLeaveThePageOnTheLocalService();
    void theHeartFollowsAndUnfollowsOnTheLocalService_data();
    void theHeartFollowsAndUnfollowsOnTheLocalService();
    void coverButtonOfAListWithoutCoverNeedsTheUpload();

private:
    // Optional so that the same test object can drop one rig and build the next.
    std::optional<ServerTestRig> m_rig;
    std::shared_ptr<FakeLoginGuard> m_guard;
    // Keeps the guard registered as the LoginGuard for the length of a test.
    std::optional<Registry::Serving<LoginGuard>> m_serving;
};

void SongListDetailTest::init()
{
    m_rig.emplace();
    // When this check fails, Qt Test does not run the test function that init() was called for.
    QVERIFY(m_rig->startRecordingServer());
    // amy is the viewer unless a test sets another name, so lists made with listOf(7, "amy") are
    // her own.
    PrefKeys::LoginName.set(QStringLiteral("amy"));
    m_guard = std::make_shared<FakeLoginGuard>([]() { return true; });
    m_serving.emplace(m_guard);
}

void SongListDetailTest::cleanup()
{
    // Taken down in the reverse of the order in init(): the registered guard first, then the rig.
    m_serving.reset();
    m_rig.reset();
}

void SongListDetailTest::whatTheViewerMaySee_data()
{
    // The list belongs to amy in every row; only the viewer and the uploader change. The uploader
    // label is expected when the viewer is not the owner and an uploader is given, so the first
    // row has an uploader and still expects no label.
    QTest::addColumn<QString>("loginName");
    QTest::addColumn<QString>("uploader");
    QTest::addColumn<bool>("owner");
    QTest::addColumn<bool>("uploaderShown");

    QTest::newRow("the owner") << "amy"
                               << "amy" << true << false;
    QTest::newRow("somebody else") << "bob"
                                   << "amy" << false << true;
    QTest::newRow("somebody else, no uploader") << "bob"
                                                << "" << false << false;
    // An empty login name has to count as somebody else, not as an owner.
    QTest::newRow("nobody logged in") << ""
                                      << "amy" << false << true;
}

void SongListDetailTest::whatTheViewerMaySee()
{
    QFETCH(QString, loginName);
    QFETCH(QString, uploader);
    QFETCH(bool, owner);
    QFETCH(bool, uploaderShown);
    // Replaces the name from init() before the controller exists and the list is loaded.
    PrefKeys::LoginName.set(loginName);
    m_rig->server->setReply("GET", QStringLiteral("/music/list"), songsEnvelope({1}));
    SongListDetailController controller;
    SongListDetailPanel panel(&controller, {});
    panel.resize(400, 600);
    panel.show();
    QCoro::waitFor(controller.loadSongListDetail(listOf(7, QStringLiteral("amy"), uploader), false));

    // One flag decides the next six checks: the four controls for changing a list go with
    // ownership, and the follow button shows exactly when they do not.
    QCOMPARE(controller.isOwner(), owner);
    QCOMPARE(shown(&panel, "songListDetailMenu"), owner);
    QCOMPARE(shown(&panel, "songListPrivacy"), owner);
    QCOMPARE(shown(&panel, "songListCoverButton"), owner);
    QCOMPARE(shown(&panel, "selectSongs"), owner);
    QCOMPARE(shown(&panel, "followSongList"), !owner);
    QCOMPARE(shown(&panel, "songListUploader"), uploaderShown);
    // Both rows that expect the label have amy as uploader, hence the fixed text.
    if (uploaderShown)
        QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("songListUploader"))->text(),
                 QStringLiteral("分享：amy"));
    QCOMPARE(panel.songList()->model()->rowCount(), 1);
}

void SongListDetailTest::removeSendsOnlyTheTickedSongsShown()
{
    SongListDetailController controller;
    m_rig->server->setReply("GET", QStringLiteral("/music/list"), songsEnvelope({1, 2}));
    QCoro::waitFor(controller.loadSongListDetail(listOf(7, QStringLiteral("amy")), false));
    // Songs 1 and 2 of list 7 are ticked, and then list 8 is loaded over them. Select mode has to
    // survive the change of list, but the old ticks must not go out with the new list's.
    controller.setSelectMode(true);
    controller.setAllSelected(true);

    m_rig->server->setReply("GET", QStringLiteral("/music/list"), songsEnvelope({3, 4}));
    QCoro::waitFor(controller.loadSongListDetail(listOf(8, QStringLiteral("amy")), false));
    QVERIFY(controller.selectMode());
    QCOMPARE(controller.songs().size(), 2);
    // Only song 3 is ticked by hand in list 8. Ticks left over from list 7 would show up in the
    // header as 1 or 2.
    controller.setSelected(controller.songs().at(0), true);
    m_rig->server->setReply("POST", QStringLiteral("/music/list/deleteMusic"), songsEnvelope({4}));
    QCoro::waitFor(controller.removeSelectedSongs());
    auto removes = requestsTo(*m_rig->server, QStringLiteral("/music/list/deleteMusic"));
    QCOMPARE(removes.size(), 1);
    QCOMPARE(sentIds(removes.at(0)), (QList<qint64>{3}));
    // The reply is what remains.
    QCOMPARE(controller.songs().size(), 1);
    QCOMPARE(controller.songs().at(0)->musicId, qint64(4));

    // Nothing ticked still asks, with no ids.
    QCoro::waitFor(controller.removeSelectedSongs());
    removes = requestsTo(*m_rig->server, QStringLiteral("/music/list/deleteMusic"));
    // The server keeps earlier requests, so the count is 2 and the new one is at index 1.
    QCOMPARE(removes.size(), 2);
    QVERIFY(sentIds(removes.at(1)).isEmpty());
}

void SongListDetailTest::unfollowRemovesEveryCopy()
{
    RecordedToasts toasts;
    // The detail controller is not given this object, so it has to be in the registry before the
    // follow state is toggled.
    auto& lists = *Registry::putInstance(new SongListController());
    SongList followed = listOf(7, QStringLiteral("bob"));
    // The toggle picks its direction from this flag: set, it unfollows; clear, it follows.
    followed.isFavorite = true;
    // List 7 goes in twice, so that taking out only the first copy would leave two lists instead
    // of one. List 9 has to stay.
    lists.addFollowedList(followed);
    lists.addFollowedList(followed);
    lists.addFollowedList(listOf(9, QStringLiteral("bob")));

    PrefKeys::LoginName.set(QStringLiteral("amy"));
    SongListDetailController controller;
    QCoro::waitFor(controller.loadSongListDetail(followed, false));
    QCoro::waitFor(controller.toggleFollowSongList());
    // No reply was set for this path, so the test counts on the server's default answer being
    // taken as success.
    QCOMPARE(requestsTo(*m_rig->server, QStringLiteral("/music/list/favorite/delete/7")).size(), 1);
    QVERIFY(!controller.currentList().isFavorite);
    QCOMPARE(lists.followedLists().size(), 1);
    QCOMPARE(lists.followedLists().at(0).id, qint64(9));
    QCOMPARE(toasts.last(), QStringLiteral("已从我的歌单移除"));

    // The flag is clear by now, so the same call goes the other way. It adds a single copy: list 9
    // and list 7 make 2.
    QCoro::waitFor(controller.toggleFollowSongList());
    QCOMPARE(requestsTo(*m_rig->server, QStringLiteral("/music/list/favorite/add/7")).size(), 1);
    QCOMPARE(lists.followedLists().size(), 2);
    QCOMPARE(toasts.last(), QStringLiteral("已添加到我的歌单"));
}

void SongListDetailTest::deleteAsksThenHidesAndReloadsMyLists()
{
    RecordedToasts toasts;
    ScriptedSheets sheets;
    Registry::putInstance(new SongListController());
    SongListDetailController controller;
    int hidden = 0;
    // Counts the calls to close the panel, so that both a call after a failed delete and a second
    // call after a good one would be seen.
    controller.setHidePanel([&hidden]() { ++hidden; });
    QCoro::waitFor(controller.loadSongListDetail(listOf(7, QStringLiteral("amy")), false));

    // The refusal is in the code field of the JSON body, and the confirm sheet has to report it.
    m_rig->server->setReply("POST", QStringLiteral("/music/list/delete/7"),
                            R"({"code":500,"msg":"歌单不存在","result":null})");
    controller.confirmDeleteCurrentSongList();
    QCOMPARE(sheets.texts(QStringLiteral("confirm")), QStringList{QStringLiteral("是否确定删除歌单 晨祷?")});
    QCOMPARE(sheets.last()->title, QStringLiteral("注意"));
    QCOMPARE(sheets.last()->closeText, QStringLiteral("取消"));
    // A failed delete keeps the sheet open.
    QCOMPARE(sheets.press(), std::optional<bool>(false));
    QVERIFY(toasts.last().startsWith(QStringLiteral("删除失败：")));
    QCOMPARE(hidden, 0);

    // Only the reply changes. The sheet from before is pressed again, so a retry has to work
    // without asking for a new confirmation.
    m_rig->server->setReply("POST", QStringLiteral("/music/list/delete/7"),
                            R"({"code":200,"msg":"","result":"1"})");
    QCOMPARE(sheets.press(), std::optional<bool>(true));
    QCOMPARE(hidden, 1);
    // The reload of my lists may go out after press() has returned, so its request is waited for.
    QVERIFY(QTest::qWaitFor(
        [&]() { return !requestsTo(*m_rig->server, QStringLiteral("/music/PersonalSongList")).isEmpty(); }));
}

void SongListDetailTest::theLineFollowsThePlayingSong()
{
    m_rig->server->setReply("GET", QStringLiteral("/music/list"), songsEnvelope({1, 2}));
    SongListDetailController controller;
    // Called before any play event is posted; tests that only load or edit a list do without it.
    controller.start();
    SongListDetailPanel panel(&controller, {});
    panel.resize(400, 600);
    panel.show();
    QCoro::waitFor(controller.loadSongListDetail(listOf(7, QStringLiteral("amy")), false));
    auto marked = [&]() { return markedRows(panel); };
    QVERIFY(marked().isEmpty());
    // The event carries the very record the controller holds for row 1, which is what lets that
    // row be matched. Its effect shows only after the event loop has run, hence the polling below.
    postAppEvent(PlayEvent{PlayEventKind::playing, PlaySource::song, controller.songs().at(1)});
    QVERIFY(QTest::qWaitFor([&]() { return marked() == QList<int>{1}; }));
    // The same song as another record (a score's own song) marks no row.
    postAppEvent(
        PlayEvent{PlayEventKind::playing, PlaySource::main, makeMusicItem(*controller.songs().at(0))});
    // No row at all may be left: the line has to leave row 1 and must not move to row 0, though
    // that row has the same song id.
    QVERIFY(QTest::qWaitFor([&]() { return marked().isEmpty(); }));
}

void SongListDetailTest::aLongListShowsAScreenAndKeepsItsPlace()
{
    m_rig->server->setReply("GET", QStringLiteral("/music/list"), namedSongsEnvelope(idsUpTo(2000)));
    PlayerRig player(PlayerRig::Start::no);
    PlayController* playing = player.controller();
    // The registry is given a function that returns the rig's controller, so the taps below play
    // through the same object the test looks at.
    Registry::put<PlayController>([playing]() { return playing; });
    SongListDetailController controller;
    controller.start();
    SongListDetailPanel panel(&controller, {});
    panel.resize(400, 700);
    panel.show();
    // Row positions and scrolling are checked below, so the panel has to be really on screen
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QCoro::waitFor(controller.loadSongListDetail(listOf(7, QStringLiteral("amy")), false));
    RecordListView* songs = panel.songList();
    QCOMPARE(songs->model()->rowCount(), 2000);
    // Row 1234 counts from 0 and the songs from 1, so it shows song 1235.
    QCOMPARE(RecordListRows::texts(songs).at(1234), QStringLiteral("第1235首"));
    // One screen of rows, 50 high each.
    QVERIFY(RecordListRows::shownRows(songs).size() <= songs->viewport()->height() / 50 + 2);

    // A tap plays the tapped song and marks it; the list stays where it was.
    QVERIFY(RecordListRows::tap(songs, 1500, QPoint(60, 25)));
    const int scrolled = songs->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    QVERIFY(QTest::qWaitFor([&]() { return playing->currentMusic() != nullptr; }));
    QCOMPARE(playing->currentMusic()->musicId, qint64(1501));
    // The whole list becomes the play list, not just the tapped song.
    QCOMPARE(playing->playList()->items().size(), 2000);
    QCOMPARE(markedRows(panel), QList<int>{1500});
    // The player moving on moves the line, not the list.
    postAppEvent(PlayEvent{PlayEventKind::playing, PlaySource::song, controller.songs().at(1501)});
    QVERIFY(QTest::qWaitFor([&]() { return markedRows(panel) == QList<int>{1501}; }));
    QCOMPARE(songs->verticalScrollBar()->value(), scrolled);

    // Ticks made at the rows' left edge go out with "删除"; the rows left keep their place.
    controller.setSelectMode(true);
    // Rows 1500 and 1502 hold songs 1501 and 1503. The row between them stays unticked, to show
    // that a tick touches only its own row.
    QVERIFY(RecordListRows::tap(songs, 1500, QPoint(12, 25)));
    QVERIFY(RecordListRows::tap(songs, 1502, QPoint(12, 25)));
    auto ticked = [&](int row) { return songs->model()->index(row, 0).data(Qt::CheckStateRole).toInt(); };
    QCOMPARE(ticked(1500), int(Qt::Checked));
    QCOMPARE(ticked(1501), int(Qt::Unchecked));
    QCOMPARE(ticked(1502), int(Qt::Checked));
    // The reply is the complete list after the delete, 2000 songs less the two ticked, and
    // replaces what the panel shows.
    m_rig->server->setReply("POST", QStringLiteral("/music/list/deleteMusic"),
                            namedSongsEnvelope(idsUpTo(2000, {1501, 1503})));
    // Read again here, since tapping a row far down scrolls the list, and the ticks above were
    // such taps.
    const int before = songs->verticalScrollBar()->value();
    QPushButton* remove = nullptr;
    // Looked up by its text; a button with the same text that is not on show is passed over.
    for (auto* button : panel.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("删除") && button->isVisibleTo(&panel))
            remove = button;
    QVERIFY(remove);
    QTest::mouseClick(remove, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&]() { return songs->model()->rowCount() == 1998; }));
    const auto removes = requestsTo(*m_rig->server, QStringLiteral("/music/list/deleteMusic"));
    QCOMPARE(removes.size(), 1);
    QCOMPARE(sentIds(removes.at(0)), (QList<qint64>{1501, 1503}));
    // Song 1501 was the only deleted one ahead of it, so song 1502 moves up by one, from row 1501
    // to row 1500.
    QCOMPARE(RecordListRows::texts(songs).at(1500), QStringLiteral("第1502首"));
    QCOMPARE(songs->verticalScrollBar()->value(), before);
}

void SongListDetailTest::thePlayerBarsTitleOpensThePlayer()
{
    m_rig->server->setReply("GET", QStringLiteral("/music/list"), namedSongsEnvelope(idsUpTo(3)));
    PlayerRig player(PlayerRig::Start::no);
    PlayController* playing = player.controller();
    Registry::put<PlayController>([playing]() { return playing; });
    SongListDetailController controller;
    controller.start();
    // Declared after the controller, so the window and the panel it owns are destroyed before the
    // controller the panel points to.
    QWidget window;
    WidgetServices::install(&window);
    auto* layout = new QVBoxLayout(&window);
    auto* panel = new SongListDetailPanel(&controller, {}, &window);
    layout->addWidget(panel);
    window.resize(400, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoro::waitFor(controller.loadSongListDetail(listOf(7, QStringLiteral("amy")), false));
    auto* bar = panel->findChild<PlayerControlBar*>();
    QVERIFY(bar);
    bar->playPauseButton()->click();
    QTRY_VERIFY(playing->currentMusic());
    // Starting to play must not open the player by itself, or the click below would prove nothing.
    QVERIFY(window.findChildren<PlayView*>().isEmpty());
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(20, bar->height() / 2));
    QTRY_COMPARE(window.findChildren<PlayView*>().size(), 1);
}

void SongListDetailTest::deletedListsLeaveThePageOnTheLocalService()
{
    LocalServiceLauncher service;
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    // From here on requests go to the started service, so replies set on the recording server play
    // no part in this test.
    PrefKeys::TestApiHost.set(service.apiUrl());
    // Kept in the order of creation, so the list that survives can be told by its id at the end:
    // index 2 is the third list made.
    QList<qint64> ids;
    for (const char* name : {"晨祷", "晚祷", "午歌"}) {
        SongList made;
        made.name = QString::fromUtf8(name);
        made.loginName = QStringLiteral("amy");
        const auto created = QCoro::waitFor(createSongList(made));
        QVERIFY2(created.success(), qPrintable(requestResultErrorText(created)));
        ids << created.data().id;
    }
    RecordedToasts toasts;
    auto& lists = *Registry::putInstance(new SongListController());
    SongListPage page(&lists, {});
    page.resize(400, 600);
    page.show();
    QCoro::waitFor(lists.loadSongListsTab(SongListController::mineTab));
    // Reads the names from the controller's lists, not from the tiles drawn on the page.
    auto tileNames = [&]() {
        QStringList names;
        for (const SongList& list : lists.myLists())
            names << list.name;
        return names;
    };
    QCOMPARE(tileNames(), (QStringList{"晨祷", "晚祷", "午歌"}));

    // From the tile menu.
    QCoro::waitFor(lists.deleteSongListFromMenu(lists.myLists().at(0)));
    QCOMPARE(tileNames(), (QStringList{"晚祷", "午歌"}));

    // Somebody else's delete fails and changes nothing.
    PrefKeys::LoginName.set(QStringLiteral("bob"));
    QCoro::waitFor(lists.deleteSongListFromMenu(lists.myLists().at(0)));
    QVERIFY(toasts.last().startsWith(QStringLiteral("删除失败：")));
    PrefKeys::LoginName.set(QStringLiteral("amy"));

    // From the detail panel.
    ScriptedSheets sheets;
    SongListDetailController detail;
    QCoro::waitFor(detail.loadSongListDetail(lists.myLists().at(0), false));
    detail.confirmDeleteCurrentSongList();
    QCOMPARE(sheets.press(), std::optional<bool>(true));
    // The detail controller deletes the list, but the names are read from the other controller,
    // which catches up only once its reload is done.
    QVERIFY(QTest::qWaitFor([&]() { return tileNames() == QStringList{"午歌"}; }));
    // Asks the service itself, so the result does not rest on what a controller remembers.
    const auto left = QCoro::waitFor(fetchPersonalSongLists(QStringLiteral("amy")));
    QCOMPARE(left.data().size(), 1);
    QCOMPARE(left.data().at(0).id, ids.at(2));
    // The page shows one tile for the one list left.
    QVERIFY(
        QTest::qWaitFor([&]() { return page.grid(SongListController::mineTab)->model()->rowCount() >= 1; }));
}

namespace {
// A login check that answers only after the event loop has turned, as one that asks the account
// service would.
class LateLoginGuard : public LoginGuard
{
public:
    QCoro::Task<bool> checkLogin() override
    {
        // A timer of 0 ms still fires only from the event loop, so the caller is suspended at
        // least once. It lives in the coroutine's frame and so lasts through the wait.
        QTimer turn;
        turn.setSingleShot(true);
        turn.start(0);
        co_await turn;
        co_return true;
    }
};

// Whether the local service lists the song list among amy's followed lists.
bool followedOnTheService(qint64 listId)
{
    const auto followed = QCoro::waitFor(fetchFavoriteSongLists(QStringLiteral("amy")));
    // A failed request reads as not followed, so only a true answer shows that the service
    // replied.
    if (!followed.success())
        return false;
    for (const SongList& list : followed.data())
        if (list.id == listId)
            return true;
    return false;
}
} // namespace

void SongListDetailTest::theHeartFollowsAndUnfollowsOnTheLocalService_data()
{
    // Both rows go through the same steps. With the late answer, the work behind a click is still
    // going on when mouseClick() returns, so the test may not check results right after a click.
    QTest::addColumn<bool>("lateLogin");
    QTest::newRow("logged in already") << false;
    QTest::newRow("login check answers later") << true;
}

void SongListDetailTest::theHeartFollowsAndUnfollowsOnTheLocalService()
{
    QFETCH(bool, lateLogin);
    LocalServiceLauncher service;
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    PrefKeys::TestApiHost.set(service.apiUrl());
    SongList made;
    made.name = QStringLiteral("晚祷");
    // bob owns the list, so that amy gets the follow button, which an owner does not see.
    made.loginName = QStringLiteral("bob");
    const auto created = QCoro::waitFor(createSongList(made));
    QVERIFY2(created.success(), qPrintable(requestResultErrorText(created)));
    const qint64 listId = created.data().id;
    PrefKeys::LoginName.set(QStringLiteral("amy"));
    // Fetched under amy's name, so that the list handed to the panel carries her follow state and
    // not the creator's.
    const auto shown = QCoro::waitFor(fetchSongListDetail(QStringLiteral("amy"), listId));
    QVERIFY2(shown.success(), qPrintable(requestResultErrorText(shown)));
    QVERIFY(!shown.data().isFavorite);
    // Declared outside the if, so that the late guard stays registered, over the one from init(),
    // until the test ends.
    std::optional<Registry::Serving<LoginGuard>> late;
    if (lateLogin)
        late.emplace(std::make_shared<LateLoginGuard>());

    RecordedToasts toasts;
    auto& lists = *Registry::putInstance(new SongListController());
    SongListDetailController controller;
    SongListDetailPanel panel(&controller, {});
    panel.resize(400, 600);
    panel.show();
    QCoro::waitFor(controller.loadSongListDetail(shown.data(), false));
    auto* heart = panel.findChild<QAbstractButton*>(QStringLiteral("followSongList"));
    // The local variable shown hides the helper of that name in this function, so visibility is
    // asked for directly.
    QVERIFY(heart && heart->isVisibleTo(&panel));
    QCOMPARE(heart->property("followed").toBool(), false);
    QCOMPARE(heart->toolTip(), QStringLiteral("关注"));

    QTest::mouseClick(heart, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&]() { return heart->property("followed").toBool(); }));
    QCOMPARE(heart->toolTip(), QStringLiteral("取消关注"));
    QCOMPARE(toasts.last(), QStringLiteral("已添加到我的歌单"));
    // The follow has to arrive in three places: the heart, the list controller and the service.
    QCOMPARE(lists.followedLists().size(), 1);
    QCOMPARE(lists.followedLists().at(0).id, listId);
    QVERIFY(followedOnTheService(listId));

    QTest::mouseClick(heart, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&]() { return !heart->property("followed").toBool(); }));
    QCOMPARE(heart->toolTip(), QStringLiteral("关注"));
    QCOMPARE(toasts.last(), QStringLiteral("已从我的歌单移除"));
    QVERIFY(lists.followedLists().isEmpty());
    QVERIFY(!followedOnTheService(listId));

    // A list deleted meanwhile cannot be followed: the heart stays empty and says why.
    PrefKeys::LoginName.set(QStringLiteral("bob"));
    QVERIFY(QCoro::waitFor(deleteSongList(QStringLiteral("bob"), listId)).success());
    PrefKeys::LoginName.set(QStringLiteral("amy"));
    QTest::mouseClick(heart, Qt::LeftButton);
    // The heart is not supposed to change here, so there is only the toast to wait for.
    QVERIFY(QTest::qWaitFor([&]() { return toasts.last().startsWith(QStringLiteral("操作失败：")); }));
    QCOMPARE(toasts.last(), QStringLiteral("操作失败：歌单不存在"));
    QCOMPARE(heart->property("followed").toBool(), false);
    QVERIFY(lists.followedLists().isEmpty());
}

namespace {
// Can be registered as the cover upload but never yields an image id. That is enough here, as the
// button depends on an upload being there, not on its result.
class NoUpload : public SongListCoverUpload
{
public:
    QCoro::Task<std::optional<qint64>> uploadCroppedCover(qint64, QImage) override { co_return std::nullopt; }
};
} // namespace

void SongListDetailTest::coverButtonOfAListWithoutCoverNeedsTheUpload()
{
    SongListDetailController controller;
    SongListDetailPanel panel(&controller, {});
    panel.resize(400, 600);
    panel.show();
    SongList bare = listOf(7, QStringLiteral("amy"));
    // An imageId of 0 means that the list has no cover.
    bare.imageId = 0;
    QCoro::waitFor(controller.loadSongListDetail(bare, false));
    // Nothing to remove and nowhere to send a new one.
    QVERIFY(!shown(&panel, "songListCoverButton"));
    {
        // Registered for this block only. The list is loaded again so that the panel looks anew
        // with an upload at hand.
        Registry::Serving<SongListCoverUpload> upload(std::make_shared<NoUpload>());
        QCoro::waitFor(controller.loadSongListDetail(bare, false));
        QVERIFY(shown(&panel, "songListCoverButton"));
    }
    // A removed cover leaves the owner with the picker only.
    QCoro::waitFor(controller.loadSongListDetail(listOf(7, QStringLiteral("amy")), false));
    // The upload is gone again, so the cover with imageId 3 is alone in bringing the button back:
    // there is something to remove.
    QVERIFY(shown(&panel, "songListCoverButton"));
    QCoro::waitFor(controller.removeSongListCover());
    QCOMPARE(requestsTo(*m_rig->server, QStringLiteral("/music/FrontCover/delete/7")).size(), 1);
    QCOMPARE(controller.currentList().imageId, qint64(0));
    // With imageId at 0 and no upload, this is the first case again.
    QVERIFY(!shown(&panel, "songListCoverButton"));
}

// Supplies main() with the application object that widgets need. The moc file has to be included
// below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(SongListDetailTest)
#include "tst_song_list_detail.moc"
