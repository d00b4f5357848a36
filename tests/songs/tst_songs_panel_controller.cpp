/*
 * Drives SongsPanelController against a recording HTTP server with scripted replies and checks
 * what its tabs list, how many requests it sends and which files it deletes. init() builds a fresh
 * rig and a store of two held books before a test, once per data row, and cleanup() takes both
 * down again. A test sets the reply for a path before the call that fetches it, waits for the
 * controller's coroutine with QCoro::waitFor, then reads the list and the server's request log.
 */
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/library/song_book_store.h"
#include "app/songs/songs_panel_controller.h"
#include "tests/library/library_test_support.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/recording_server.h"
#include "tests/support/server_test_rig.h"
#include "tests/support/test_book_store.h"
#include "tests/support/test_environment.h"

#include <QCoro/QCoroTask>
#include <QTest>

namespace {
// Each pair is a musicId and a bookId; the other fields are the same in every item. {{51003, 1},
// {51004, 2}} gives two items, and an empty list gives an empty result array under code 200, a
// successful reply without songs.
QByteArray musicEnvelope(const QList<QPair<int, int>>& idsAndBooks)
{
    QByteArray items;
    for (const auto& [id, book] : idsAndBooks) {
        if (!items.isEmpty())
            items += ',';
        items +=
            R"({"musicId":)" + QByteArray::number(id) + R"(,"imageId":1003,"bookId":)" +
            QByteArray::number(book) +
            R"(,"name":"溪水","musicName":"溪水","type":0,"singer":"","zan":"0","songListId":0,"no":3,"isAddendum":false,)"
            R"("state":1,"size":0,"isFavorite":false,"isZan":false})";
    }
    return R"({"code":200,"msg":"","result":[)" + items + "]}";
}

QList<qint64> idsOf(const QList<MusicPtr>& items)
{
    QList<qint64> ids;
    for (const auto& item : items)
        ids << item->musicId;
    return ids;
}

// Counts over the whole request log, so a second check in one test includes the requests behind
// the first. The path must match in full: /music/hottest does not count towards /music.
int requestsTo(const RecordingServer& server, const QString& path)
{
    return int(std::count_if(server.requests.cbegin(), server.requests.cend(),
                             [&](const RecordingServer::Request& r) { return r.path == path; }));
}
} // namespace

class SongsPanelControllerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void scoreSongsLoadOncePerScore();
    void catalogueTabsKeepHeldBooksOnly_data();
    void catalogueTabsKeepHeldBooksOnly();
    void recordingsPutTheShownScoreFirstAndDeleteInsideTheRootOnly();

private:
    // Optional because QtTest uses one object of this class for all tests, while these two are
    // made anew for each.
    std::optional<ServerTestRig> m_rig;
    std::optional<TestBookStore> m_bookStore;
};

void SongsPanelControllerTest::init()
{
    m_rig.emplace();
    m_rig->env.loadPrefs();
    QVERIFY(m_rig->startRecordingServer());
    m_bookStore.emplace();
    // Book 1 is followed and book 2 is only held, which is the difference the onlyFollowed rows
    // test.
    auto followed = SongBookPtr::create(1, QStringLiteral("晨星"), 0);
    followed->isFollowed = true;
    m_bookStore->get()->append(followed);
    m_bookStore->get()->append(SongBookPtr::create(2, QStringLiteral("诗篇"), 0));
}

void SongsPanelControllerTest::cleanup()
{
    // The reverse of init(): the store goes while the rig still stands.
    m_bookStore.reset();
    m_rig.reset();
}

void SongsPanelControllerTest::scoreSongsLoadOncePerScore()
{
    RecordedToasts toasts;
    SongsPanelController controller;
    auto first = SongPtr::create();
    first->id = 1003;
    auto second = SongPtr::create();
    second->id = 1004;
    m_rig->server->setReply("GET", QStringLiteral("/music"), musicEnvelope({{51003, 1}, {51004, 2}}));
    QCoro::waitFor(controller.loadOnlineSongsOfScore(first));
    // The same score again must be answered from the list already held, so the count below stays
    // at 1.
    QCoro::waitFor(controller.loadOnlineSongsOfScore(first));
    QCOMPARE(requestsTo(*m_rig->server, QStringLiteral("/music")), 1);
    QCOMPARE(idsOf(controller.listOf(SongsPanelController::current)), (QList<qint64>{51003, 51004}));

    // A failed load keeps the list and is not repeated for the same score.
    m_rig->server->setReply("GET", QStringLiteral("/music"),
                            R"({"code":500,"msg":"服务繁忙","result":null})");
    QCoro::waitFor(controller.loadOnlineSongsOfScore(second));
    QCoro::waitFor(controller.loadOnlineSongsOfScore(second));
    // One request from the first score plus one from the failed load; the repeated call adds none,
    // which is also why a single toast is expected.
    QCOMPARE(requestsTo(*m_rig->server, QStringLiteral("/music")), 2);
    QCOMPARE(toasts.texts(), QStringList{"服务繁忙"});
    QCOMPARE(controller.listOf(SongsPanelController::current).size(), 2);
    // The failure path has to clear the busy state as well.
    QVERIFY(!controller.busy());
}

void SongsPanelControllerTest::catalogueTabsKeepHeldBooksOnly_data()
{
    QTest::addColumn<bool>("onlyFollowed");
    QTest::addColumn<QList<qint64>>("shown");
    QTest::newRow("every held book") << false << QList<qint64>{1, 2};
    QTest::newRow("followed books only") << true << QList<qint64>{1};
}

void SongsPanelControllerTest::catalogueTabsKeepHeldBooksOnly()
{
    QFETCH(bool, onlyFollowed);
    QFETCH(QList<qint64>, shown);
    SongsPanelController controller;
    // Book 9 is not held here.
    m_rig->server->setReply("GET", QStringLiteral("/music/hottest"), musicEnvelope({{1, 1}, {9, 9}, {2, 2}}));
    QCoro::waitFor(controller.onTabChanged(SongsPanelController::hottest));
    QCoro::waitFor(controller.setOnlyFollowed(onlyFollowed));
    QCOMPARE(idsOf(controller.listOf(SongsPanelController::hottest)), shown);
    QCoro::waitFor(controller.onTabChanged(SongsPanelController::hottest));
    // A tab that holds songs loads again only through "刷新" or the flag.
    QCOMPARE(requestsTo(*m_rig->server, QStringLiteral("/music/hottest")), 2);
}

void SongsPanelControllerTest::recordingsPutTheShownScoreFirstAndDeleteInsideTheRootOnly()
{
    const QString inside = dataRootPath() + QStringLiteral("/晨星/录音/2 B.m4a");
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("3 C.m4a"));
    // Both files really exist, so the checks at the end can tell a deleted file from one left
    // alone.
    for (const QString& path : {inside, outside}) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("take");
    }
    // Image 1 has NULL in rp and gives no recording; images 2 and 3 carry the inside and outside
    // paths. The two-argument arg() fills both places in one pass, so a percent sign in the first
    // path is not taken for a placeholder.
    QVERIFY(LibraryTest::makeCatalogue(
        QStringLiteral("insert into Book(id,name,booktype,ts,oid,mt) values(1,'晨星',0,330000001,1,0);"
                       "insert into Image(id,bookid,n,key,no,mt,a,gid,bid,ts,fs,rp) values"
                       "(1,1,'A','A',1,'',0,0,0,1,10,NULL),"
                       "(2,1,'B','B',2,'',0,0,0,1,10,'%1'),"
                       "(3,1,'C','C',3,'',0,0,0,1,10,'%2');")
            .arg(inside, outside)));
    SongsPanelController controller;
    auto shown = SongPtr::create();
    // Image 3 comes last by number, so finding it first below shows that the loaded score was
    // moved ahead of image 2.
    shown->id = 3;
    shown->bookId = 1;
    shown->no = 3;
    m_rig->server->setReply("GET", QStringLiteral("/music"), musicEnvelope({}));
    QCoro::waitFor(controller.loadOnlineSongsOfScore(shown));
    QCoro::waitFor(controller.onTabChanged(SongsPanelController::record));
    // A copy, so records.at(1) still names the second recording after the first has left the
    // controller's list.
    const auto records = controller.listOf(SongsPanelController::record);
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0)->imageId, qint64(3));
    // A recording comes from the catalogue and not from the server, so it has no music id; its
    // singer is the name of the book.
    QCOMPARE(records.at(0)->musicId, qint64(0));
    QCOMPARE(records.at(0)->singer, QStringLiteral("晨星"));
    QCOMPARE(records.at(0)->localFile.value_or(QString()), outside);

    QCoro::waitFor(controller.deleteRecording(records.at(0)));
    QCoro::waitFor(controller.deleteRecording(records.at(1)));
    QVERIFY(controller.listOf(SongsPanelController::record).isEmpty());
    // Both entries leave the list, but only the file under the data root is removed from disk.
    QVERIFY(QFile::exists(outside));
    QVERIFY(!QFile::exists(inside));
    // A refresh must not bring the entries back, even though the outside file still exists.
    QCoro::waitFor(controller.refreshCurrentTab());
    QVERIFY(controller.listOf(SongsPanelController::record).isEmpty());
}

QTEST_GUILESS_MAIN(SongsPanelControllerTest)
#include "tst_songs_panel_controller.moc"
