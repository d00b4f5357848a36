#include "app/core/preference_keys.h"
#include "app/songs/song_list_controller.h"
#include "app/songs/ui/song_list_page.h"
#include "tests/support/recording_server.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_environment.h"

#include <QCoro/QCoroTask>
#include <QGridLayout>
#include <QLabel>
#include <QTest>

class SongListPageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void columns_data();
    void columns();
    void tilesFillTheGridRowByRow();
    void aTapThatNarrowsThePageOpensTheTappedList();
};

void SongListPageTest::columns_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::newRow("359") << 359 << 2;
    QTest::newRow("360") << 360 << 3;
    QTest::newRow("narrower than a tile") << 100 << 1;
    QTest::newRow("no width yet") << 0 << 1;
}

void SongListPageTest::columns()
{
    QFETCH(int, width);
    QFETCH(int, columns);
    QCOMPARE(SongListPage::columnsFor(width), columns);
}

void SongListPageTest::tilesFillTheGridRowByRow()
{
    TestEnvironment env;
    env.loadPrefs();
    ServiceTestState state;
    RecordingServer server;
    QVERIFY(!server.start().isEmpty());
    PrefKeys::TestApiHost.set(server.url());
    QByteArray lists = "[";
    for (int i = 1; i <= 5; ++i)
        lists += (i > 1 ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i) +
                 R"(,"name":"<b>歌单</b>)" + QByteArray::number(i) +
                 R"(","singer":"","imageId":0,"description":"","loginName":"amy"})";
    server.setReply("GET", QStringLiteral("/music/SongList"),
                    R"({"code":200,"msg":"","result":)" + lists + "]}");
    SongListController controller;
    QCoro::waitFor(controller.loadSongListsTab(SongListController::allTab));

    SongListPage page(&controller, {});
    page.resize(360, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const auto tiles = page.findChildren<QWidget*>(QStringLiteral("songListTile"));
    QCOMPARE(tiles.size(), 5);
    auto* grid = static_cast<QGridLayout*>(tiles.first()->parentWidget()->layout());
    QCOMPARE(grid->columnCount(), 3);
    QCOMPARE(grid->rowCount(), 2);
    // Rows are even: the tiles of one row share their top and width.
    QCOMPARE(tiles.at(1)->y(), tiles.at(0)->y());
    QCOMPARE(tiles.at(2)->width(), tiles.at(0)->width());
    QVERIFY(tiles.at(3)->y() > tiles.at(0)->y());
    // A name from the service is shown as it was typed, not as markup.
    bool plain = false;
    for (auto* label : tiles.first()->findChildren<QLabel*>())
        plain = plain ||
                (label->text() == QStringLiteral("<b>歌单</b>1") && label->textFormat() == Qt::PlainText);
    QVERIFY(plain);

    page.resize(100, 600);
    QTest::qWait(50);
    const auto narrow = page.findChildren<QWidget*>(QStringLiteral("songListTile"));
    QCOMPARE(static_cast<QGridLayout*>(narrow.first()->parentWidget()->layout())->columnCount(), 1);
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
    page.setDetailOpener([&](const SongList& list) {
        page.resize(100, 600);
        opened << list.id;
        openedName = list.name;
    });
    page.resize(400, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const auto tiles = page.findChildren<QWidget*>(QStringLiteral("songListTile"));
    QCOMPARE(tiles.size(), 2);
    auto* cover = tiles.at(1)->findChild<QLabel*>();
    QVERIFY(cover);
    QTest::mouseClick(cover, Qt::LeftButton);
    // The list opens once the release is handled, after the tile that took it is gone.
    QTRY_COMPARE(opened, QList<qint64>{5});
    QCOMPARE(openedName, QStringLiteral("晚祷"));
    QCOMPARE(
        static_cast<QGridLayout*>(
            page.findChildren<QWidget*>(QStringLiteral("songListTile")).first()->parentWidget()->layout())
            ->columnCount(),
        1);
}

QTEST_MAIN(SongListPageTest)
#include "tst_song_list_page.moc"
