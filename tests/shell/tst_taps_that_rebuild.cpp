#include "app/core/registry.h"
#include "app/service/music_api.h"
#include "app/service/song_list_api.h"
#include "app/shell/home_controller.h"
#include "app/shell/ui/main_page.h"
#include "app/shell/ui/root_view.h"
#include "app/songs/ui/song_list_detail_panel.h"
#include "app/songs/ui/song_list_page.h"
#include "app/widgets/record_list_view.h"
#include "tests/support/player_rig.h"
#include "tests/support/record_list_rows.h"
#include "tests/support/server_test_rig.h"

#include <QCoro/QCoroTask>
#include <QLabel>
#include <QTest>

// Taps whose handler makes the page rebuild the very row or tile being tapped: the handler
// must still act on what was tapped, on the asan build without touching freed memory.
namespace {
// The main window of a start in a window of normal width, where a side panel narrows the page.
struct Window
{
    explicit Window(int width = 1000, int height = 700)
    {
        root = new RootView(&host);
        page = new MainPage(root);
        root->setPage(page);
        host.resize(width, height);
        root->resize(width, height);
        host.show();
        QCoreApplication::processEvents();
    }
    HomeController* home() const { return page->homeController(); }
    QWidget host;
    RootView* root = nullptr;
    MainPage* page = nullptr;
};

QStringList labelTexts(QWidget* parent, const QString& objectName)
{
    QStringList texts;
    for (auto* label : parent->findChildren<QLabel*>(objectName))
        texts << label->text();
    return texts;
}

QStringList songNames(SongListDetailPanel* panel)
{
    return RecordListRows::texts(panel->songList());
}

// Five public lists of somebody else on the local service, list k holding the songs k and
// k + 1 of the service's recent songs, as their rows show them.
struct PublicSongLists
{
    bool make(QString* error)
    {
        if (!rig.startService(error))
            return false;
        const auto songs = QCoro::waitFor(fetchRecentSongs());
        if (!songs.success() || songs.data().size() < names.size()) {
            *error = QStringLiteral("no recent songs: ") + requestResultErrorText(songs);
            return false;
        }
        for (int k = 0; k < names.size(); ++k) {
            SongList made;
            made.name = names.at(k);
            made.loginName = QStringLiteral("ann");
            const auto created = QCoro::waitFor(createSongList(made));
            if (!created.success()) {
                *error = requestResultErrorText(created);
                return false;
            }
            const QList<qint64> ids{songs.data().at(k).musicId,
                                    songs.data().at((k + 1) % names.size()).musicId};
            const auto added = QCoro::waitFor(addSongsToList(QStringLiteral("ann"), created.data().id, ids));
            if (!added.success() || added.data().size() != 2) {
                *error = QStringLiteral("songs not added: ") + requestResultErrorText(added);
                return false;
            }
            QStringList shown;
            QList<qint64> shownIds;
            for (const Music& song : added.data()) {
                shown << song.name +
                             (song.type == Music::kTypeAccompaniment ? QStringLiteral("[伴奏]") : QString());
                shownIds << song.musicId;
            }
            songNames << shown;
            songIds << shownIds;
        }
        return true;
    }

    ServerTestRig rig;
    const QStringList names{"晨祷", "晚祷", "午歌", "赞美", "感恩"};
    QList<QStringList> songNames;
    QList<QList<qint64>> songIds;
};

// The tile of the shown tab that bears the list's name, or -1.
int tileNamed(SongListPage* page, const QString& name)
{
    RecordListView* grid = page->grid(page->controller()->tabIndex());
    return grid && grid->isVisible() ? RecordListRows::texts(grid).indexOf(name) : -1;
}

SongListDetailPanel* shownDetail(MainPage* page)
{
    auto* panel = page->findChild<SongListDetailPanel*>();
    return panel && panel->isVisible() ? panel : nullptr;
}

// Opens the song-list page and taps the tile of the list, as a user clicks the tile's face.
bool tapTile(Window& window, const QString& name)
{
    auto* page =
        qobject_cast<SongListPage*>(window.home()->openMainPage(HomeController::MainPage::songLists));
    if (!page || !QTest::qWaitFor([&]() { return tileNamed(page, name) >= 0; }))
        return false;
    // On the cover, away from its play button.
    return RecordListRows::tap(page->grid(page->controller()->tabIndex()), tileNamed(page, name),
                               QPoint(30, 30));
}
} // namespace

class TapsThatRebuildTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void songListTileOpensTheTappedList_data();
    void songListTileOpensTheTappedList();
    void songListRowPlaysTheTappedSong();
};

void TapsThatRebuildTest::songListTileOpensTheTappedList_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("tapped");
    // 1000 wide: the 320 side panel takes the page from eight columns to five.
    QTest::newRow("normal width, first tile") << 1000 << 0;
    QTest::newRow("normal width, last tile") << 1000 << 4;
    // Narrow: the panel covers the page, whose grid keeps its columns.
    QTest::newRow("narrow window") << 480 << 2;
}

void TapsThatRebuildTest::songListTileOpensTheTappedList()
{
    QFETCH(int, width);
    QFETCH(int, tapped);
    PublicSongLists lists;
    QString error;
    QVERIFY2(lists.make(&error), qPrintable(error));

    Window window(width);
    QVERIFY(tapTile(window, lists.names.at(tapped)));
    QVERIFY(QTest::qWaitFor([&]() {
        auto* panel = shownDetail(window.page);
        return panel && songNames(panel).size() == 2;
    }));
    auto* panel = shownDetail(window.page);
    QCOMPARE(labelTexts(panel, QStringLiteral("songListName")), QStringList{lists.names.at(tapped)});
    QCOMPARE(songNames(panel), lists.songNames.at(tapped));
    // The page behind the panel still shows the list.
    auto* page = window.page->findChild<SongListPage*>();
    QVERIFY(QTest::qWaitFor([&]() { return tileNamed(page, lists.names.at(tapped)) >= 0; }));
}

void TapsThatRebuildTest::songListRowPlaysTheTappedSong()
{
    PublicSongLists lists;
    QString error;
    QVERIFY2(lists.make(&error), qPrintable(error));
    PlayerRig player(PlayerRig::Start::no);
    PlayController* controller = player.controller();
    Registry::put<PlayController>([controller]() { return controller; });

    Window window(1000);
    QVERIFY(tapTile(window, lists.names.at(1)));
    QVERIFY(QTest::qWaitFor([&]() {
        auto* panel = shownDetail(window.page);
        return panel && panel->songList()->model()->rowCount() == 2;
    }));
    // Playing a row marks it, which repaints the rows under the tap.
    RecordListView* songs = shownDetail(window.page)->songList();
    QVERIFY(RecordListRows::tap(songs, 1, QPoint(20, songs->rowRect(1).height() / 2)));
    QVERIFY(QTest::qWaitFor([&]() { return controller->currentMusic() != nullptr; }));
    QCOMPARE(controller->currentMusic()->musicId, lists.songIds.at(1).at(1));
    QCOMPARE(controller->playList().size(), 2);
    auto marked = [&]() {
        QList<int> rows;
        const QAbstractItemModel* model = shownDetail(window.page)->songList()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data(SongListDetailPanel::kCurrentSongRole).toBool())
                rows << row;
        return rows;
    };
    QVERIFY(QTest::qWaitFor([&]() { return marked() == QList<int>{1}; }));
}

QTEST_MAIN(TapsThatRebuildTest)
#include "tst_taps_that_rebuild.moc"
