/*
 * Runs a SongListController against a local server and judges it by the requests that arrive as
 * well as by the lists it holds. Each case sets the server's reply before it calls the controller,
 * and replaces it between calls when the next page should differ. The rig is rebuilt for each
 * case, so request counts start from nothing.
 */
#include "app/core/preference_keys.h"
#include "app/songs/song_list_controller.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/recording_server.h"
#include "tests/support/server_test_rig.h"
#include "tests/support/test_environment.h"

#include <QCoro/QCoroTask>
#include <QTest>
#include <QUrlQuery>

namespace {
// Ids run on from firstId: 15 lists from 21 give the ids 21 to 35. A count of 0 gives a valid
// reply with an empty array, which stands for a page past the end.
QByteArray envelopeOfLists(int count, int firstId)
{
    QByteArray lists = "[";
    for (int i = 0; i < count; ++i) {
        // The comma goes before every list but the first, since JSON allows none after the last.
        if (i > 0)
            lists += ',';
        lists += R"({"id":)" + QByteArray::number(firstId + i) +
                 R"(,"name":"歌单","singer":"","imageId":0,"description":"","loginName":"amy"})";
    }
    return R"({"code":200,"msg":"","result":)" + lists + "]}";
}

// Keeps the order of server.requests, so positions taken from the result can be compared as a
// sequence.
QList<RecordingServer::Request> requestsTo(const RecordingServer& server, const QString& path)
{
    QList<RecordingServer::Request> found;
    for (const auto& request : server.requests)
        if (request.path == path)
            found << request;
    return found;
}

// The value is fully decoded, because Chinese text travels percent-encoded in a query.
QString queryValue(const RecordingServer::Request& request, const QString& key)
{
    return QUrlQuery(QString::fromUtf8(request.rawQuery)).queryItemValue(key, QUrl::FullyDecoded);
}
} // namespace

class SongListControllerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pagingAsksFromTheCountHeld();
    void onlyTheLastOfQuickKeysSearches();
    void overlappingLoadsOfATabAskOnce();

private:
    // An optional lets init() build a new rig in place and cleanup() destroy it between cases.
    std::optional<ServerTestRig> m_rig;
};

void SongListControllerTest::init()
{
    m_rig.emplace();
    QVERIFY(m_rig->startRecordingServer());
    PrefKeys::LoginName.set(QStringLiteral("amy"));
}

void SongListControllerTest::cleanup()
{
    m_rig.reset();
}

// Follows the pos value through three pages: 0 at first, 20 after twenty lists, 35 after fifteen
// more.
void SongListControllerTest::pagingAsksFromTheCountHeld()
{
    SongListController controller;
    m_rig->server->setReply("GET", QStringLiteral("/music/SongList"), envelopeOfLists(20, 1));
    QCoro::waitFor(controller.loadSongListsTab(SongListController::allTab));
    m_rig->server->setReply("GET", QStringLiteral("/music/SongList"), envelopeOfLists(15, 21));
    // A page of 15 is shorter than the first, yet it does not count as the end; the request at 35
    // is still made. Only the empty page stops the paging.
    QCoro::waitFor(controller.reachedEnd(SongListController::allTab));
    m_rig->server->setReply("GET", QStringLiteral("/music/SongList"), envelopeOfLists(0, 0));
    QCoro::waitFor(controller.reachedEnd(SongListController::allTab));
    // The last page brought nothing: further arrivals at the end ask no more.
    QCoro::waitFor(controller.reachedEnd(SongListController::allTab));

    const auto asked = requestsTo(*m_rig->server, QStringLiteral("/music/SongList"));
    QStringList positions;
    for (const auto& request : asked)
        positions << queryValue(request, QStringLiteral("pos"));
    QCOMPARE(positions, (QStringList{"0", "20", "35"}));
    QCOMPARE(queryValue(asked.first(), QStringLiteral("shared")), QStringLiteral("false"));
    QCOMPARE(controller.allLists().size(), 35);
    QVERIFY(!controller.busy());
}

// The keys come 150 ms apart, and each one has to restart the search delay. Only the last text,
// 晨祷歌, may reach the server.
void SongListControllerTest::onlyTheLastOfQuickKeysSearches()
{
    RecordedToasts toasts;
    SongListController controller;
    m_rig->server->setReply("POST", QStringLiteral("/music/List/Search"), envelopeOfLists(2, 1));
    controller.onSongListSearchChanged(QStringLiteral("晨"));
    QTest::qWait(150);
    controller.onSongListSearchChanged(QStringLiteral("晨祷"));
    QTest::qWait(150);
    controller.onSongListSearchChanged(QStringLiteral("晨祷歌"));
    QVERIFY(waitUntil([&]() { return controller.searchResults().size() == 2; }, 2000));
    // Gives a late search for one of the earlier texts time to arrive before the requests are
    // counted.
    QTest::qWait(200);
    auto searches = requestsTo(*m_rig->server, QStringLiteral("/music/List/Search"));
    QCOMPARE(searches.size(), 1);
    QCOMPARE(queryValue(searches.first(), QStringLiteral("key")), QStringLiteral("晨祷歌"));

    controller.onSongListSearchChanged(QString());
    // Clearing the text must send nothing, and there is no event to wait for, so the case sits out
    // the whole delay and 200 ms more.
    QTest::qWait(SongListController::kSearchDelayMs + 200);
    QVERIFY(controller.searchResults().isEmpty());
    QCOMPARE(requestsTo(*m_rig->server, QStringLiteral("/music/List/Search")).size(), 1);
    QVERIFY(toasts.texts().isEmpty());
    QVERIFY(!controller.busy());
}

// The second load starts while the first is still unanswered and must share its request. Twenty
// lists, not forty, show that the page was added once.
void SongListControllerTest::overlappingLoadsOfATabAskOnce()
{
    SongListController controller;
    m_rig->server->setReply("GET", QStringLiteral("/music/SongList"), envelopeOfLists(20, 1));
    auto first = controller.loadSongListsTab(SongListController::sharedTab);
    auto second = controller.loadSongListsTab(SongListController::sharedTab);
    // Both tasks have to finish, so the load that sent no request may not be left hanging.
    QVERIFY(waitUntil([&]() { return first.isReady() && second.isReady(); }));
    QCOMPARE(requestsTo(*m_rig->server, QStringLiteral("/music/SongList")).size(), 1);
    QCOMPARE(controller.sharedLists().size(), 20);
    QVERIFY(!controller.busy());
}

QTEST_GUILESS_MAIN(SongListControllerTest)
#include "tst_song_list_controller.moc"
