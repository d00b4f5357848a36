#include "app/core/preference_keys.h"
#include "app/library/song_book_store.h"
#include "app/songs/ui/songs_panel.h"
#include "tests/library/library_test_support.h"
#include "tests/support/recording_server.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_book_store.h"
#include "tests/support/test_environment.h"

#include <QCoro/QCoroTask>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

class SongsPanelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowsShowWhatTheirTabOffers();
};

namespace {
QStringList rowTexts(QWidget* panel)
{
    QStringList out;
    for (auto* row : panel->findChildren<QPushButton*>(QStringLiteral("musicRow"))) {
        if (!row->isVisibleTo(panel))
            continue;
        QStringList parts;
        for (auto* label : row->findChildren<QLabel*>())
            parts << label->text();
        if (auto* like = row->findChild<QPushButton*>(QStringLiteral("likeMusic")))
            parts << like->text();
        out << parts.join(QLatin1Char('|'));
    }
    return out;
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
                       "(3,1,'C','C',3,'',0,0,0,1,10,'/r/3 C.m4a');")));
    TestBookStore bookStore;
    QCoro::waitFor(bookStore->reload());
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
    QVERIFY(panel.findChild<QPushButton*>(QStringLiteral("enterSongLists"))->isVisibleTo(&panel));
    QVERIFY(!panel.findChild<QWidget*>(QStringLiteral("songsFilterBar"))->isVisibleTo(&panel));

    panel.findChild<QTabBar*>(QStringLiteral("songsTabs"))->setCurrentIndex(SongsPanelController::record);
    // A recording names its book as its singer and has no like.
    QTRY_COMPARE(rowTexts(&panel), QStringList{"C|晨星"});
    QVERIFY(!panel.findChild<QPushButton*>(QStringLiteral("enterSongLists"))->isVisibleTo(&panel));
    QVERIFY(panel.findChild<QWidget*>(QStringLiteral("songsFilterBar"))->isVisibleTo(&panel));
}

QTEST_MAIN(SongsPanelTest)
#include "tst_songs_panel.moc"
