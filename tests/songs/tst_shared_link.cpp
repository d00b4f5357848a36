/*
 * Opens links with openSharedLink() and checks which target is called, with which data, or which
 * toast appears. A one-score catalogue answers for scores and songs, a local server answers for
 * song lists, and RecordedTargets turns each call into a line of text to compare. A row with
 * neither call nor toast is a link that is dropped silently, and then no request may reach the
 * server either.
 */
#include "app/core/preference_keys.h"
#include "app/library/song_book_store.h"
#include "app/songs/shared_link.h"
#include "tests/library/library_test_support.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/recording_server.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_book_store.h"
#include "tests/support/test_environment.h"

#include <QCoro/QCoroTask>
#include <QTest>

namespace {
// Holds the single score 1003 in book 晨星. Its gid 51003 is the song id used by the song links
// below.
const char* const kCatalogue =
    "insert into Book(id,name,booktype,ts,oid,mt) values(1,'晨星',0,330000001,1,0);"
    "insert into Image(id,bookid,n,key,no,mt,a,gid,bid,ts,fs) values"
    "(1003,1,'溪水','溪水',3,'a',1,51003,0,334000000,10);";

// Calls are kept in order in one list, so a wrong target, wrong data and a surplus call all fail
// the same comparison.
class RecordedTargets : public SharedLinkTargets
{
public:
    void showScore(const SongPtr& score) override { calls << QStringLiteral("score %1").arg(score->id); }
    // The book name is reached through the song's score entry. A song without an entry, or an
    // entry without a book name, gives a line that ends in an empty name.
    void playSharedSong(const MusicPtr& song) override
    {
        calls << QStringLiteral("song %1 of %2 %3 no %4 book %5")
                     .arg(song->musicId)
                     .arg(song->imageId)
                     .arg(song->name)
                     .arg(song->no)
                     .arg(song->scoreEntry ? song->scoreEntry->bookName.value_or(QString()) : QString());
    }
    void openSongListDetail(const SongList& list) override
    {
        calls << QStringLiteral("list %1 %2").arg(list.id).arg(list.name);
    }
    QStringList calls;
};
} // namespace

class SharedLinkTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void linkLeadsToItsTarget_data();
    void linkLeadsToItsTarget();
};

void SharedLinkTest::linkLeadsToItsTarget_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("toast");
    const QString unknown = QStringLiteral("未找到对应歌曲，可能目录数据尚未更新。");
    QTest::newRow("score") << "velmora://open/image?id=1003"
                           << "score 1003"
                           << "";
    // The link carries only the two ids, so the name, the number and the book have to be filled in
    // from the catalogue.
    QTest::newRow("song of a score") << "velmora://open/music?id=51003&imageId=1003"
                                     << "song 51003 of 1003 溪水 no 3 book 晨星"
                                     << "";
    QTest::newRow("song list") << "velmora://open/songlist?id=7"
                               << "list 7 晨祷"
                               << "";
    // The toast joins a fixed text and the msg field of the service's reply.
    QTest::newRow("song list the service refuses") << "velmora://open/songlist?id=8"
                                                   << ""
                                                   << "获取歌单信息失败 歌单不存在";
    QTest::newRow("unknown score") << "velmora://open/image?id=9"
                                   << "" << unknown;
    // The song id is a known one, but the score id 9 is not, and that is enough to refuse the
    // link.
    QTest::newRow("song of an unknown score") << "velmora://open/music?id=51003&imageId=9"
                                              << "" << unknown;
    // From this row on the links cannot be read, and they lead to neither a call nor a toast.
    QTest::newRow("missing id") << "velmora://open/image"
                                << ""
                                << "";
    QTest::newRow("song without its score id") << "velmora://open/music?id=51003"
                                               << ""
                                               << "";
    // Reading only the leading digits would give 1003, which exists, and would wrongly open that
    // score.
    QTest::newRow("id with letters") << "velmora://open/image?id=1003a"
                                     << ""
                                     << "";
    QTest::newRow("negative id") << "velmora://open/songlist?id=-7"
                                 << ""
                                 << "";
    // 0x3eb is 1003 in decimal, so accepting hexadecimal would open the catalogue's score.
    QTest::newRow("hex id") << "velmora://open/image?id=0x3eb"
                            << ""
                            << "";
    // The value lies above 9223372036854775807, the largest signed 64-bit number, and must not
    // wrap or be cut to some other id.
    QTest::newRow("id beyond 64 bits") << "velmora://open/image?id=99999999999999999999"
                                       << ""
                                       << "";
    QTest::newRow("unknown kind") << "velmora://open/book?id=1"
                                  << ""
                                  << "";
}

void SharedLinkTest::linkLeadsToItsTarget()
{
    QFETCH(QString, link);
    QFETCH(QString, call);
    QFETCH(QString, toast);
    TestEnvironment env;
    env.loadPrefs();
    ServiceTestState serviceState;
    QVERIFY(LibraryTest::makeCatalogue(QString::fromUtf8(kCatalogue)));
    TestBookStore bookStore;
    // The catalogue is made first and then loaded, so that the lookups find score 1003 when the
    // link is opened.
    QCoro::waitFor(bookStore->reload());
    RecordingServer server;
    QVERIFY(!server.start().isEmpty());
    // The host is switched to the local server before the link is opened, so song list requests
    // arrive there and can be counted.
    PrefKeys::TestApiHost.set(server.url());
    server.setReply("GET", QStringLiteral("/music/list/detail/7"),
                    R"({"code":200,"msg":"","result":{"id":7,"name":"晨祷","singer":"","imageId":0,)"
                    R"("description":"","loginName":"amy"}})");
    // The refusal is in the body, as code 500 with a null result, and msg supplies the end of the
    // toast.
    server.setReply("GET", QStringLiteral("/music/list/detail/8"),
                    R"({"code":500,"msg":"歌单不存在","result":null})");
    RecordedToasts toasts;
    RecordedTargets targets;

    QCoro::waitFor(openSharedLink(QUrl(link), targets));
    // An empty column stands for an empty list, not for a list with one empty text.
    QCOMPARE(targets.calls, call.isEmpty() ? QStringList() : QStringList{call});
    QCOMPARE(toasts.texts(), toast.isEmpty() ? QStringList() : QStringList{toast});
    // Links that cannot be read ask the service nothing.
    if (call.isEmpty() && toast.isEmpty())
        QVERIFY(server.requests.isEmpty());
}

QTEST_GUILESS_MAIN(SharedLinkTest)
#include "tst_shared_link.moc"
