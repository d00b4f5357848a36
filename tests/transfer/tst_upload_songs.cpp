// Song and accompaniment uploads against the local service: the score view's upload, the
// song-upload page's list of own uploads, its filter and delete rule, and re-uploading.

#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/library/song_book_store.h"
#include "app/library/song_notifier.h"
#include "app/platform/plugin_registrar.h"
#include "app/service/host_list.h"
#include "app/service/music_api.h"
#include "app/service/upload_api.h"
#include "app/transfer/ui/upload_row_list.h"
#include "app/transfer/ui/upload_songs_panel.h"
#include "app/transfer/upload_songs_controller.h"
#include "tests/library/library_test_support.h"
#include "tests/support/event_loop_probe.h"
#include "tests/support/fake_platform.h"
#include "tests/support/painted_rows.h"
#include "tests/support/record_list_rows.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/scripted_sheets.h"
#include "tests/support/server_test_rig.h"
#include "tests/support/test_book_store.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {
// Scores 12, 112, 120, 7 and 30 of one book.
const char* const kCatalogue =
    "insert into Book(id,name,booktype,ts,oid,mt) values(1,'晨星',0,330000001,1,0);"
    "insert into Image(id,bookid,n,key,no,mt,a,gid,bid,ts,fs) values"
    "(1001,1,'甲','甲',12,'',0,0,0,1,10),(1002,1,'乙','乙',112,'',0,0,0,1,10),"
    "(1003,1,'丙','丙',120,'',0,0,0,1,10),(1004,1,'第12首','第12首',7,'',0,0,0,1,10),"
    "(1005,1,'戊','戊',30,'',0,0,0,1,10);";

// Gives the image ids as text, in list order; a caller that doesn't care about the order sorts
// them first.
QStringList names(const QList<MusicPtr>& items)
{
    QStringList out;
    for (const MusicPtr& item : items)
        out << QString::number(item->imageId);
    return out;
}
} // namespace

// The tests work on three levels: the upload calls alone, UploadSongsController without a page,
// and UploadSongsPanel with real clicks and painting. The app's own catalogue is filled from
// kCatalogue, so an upload returned by the service can be matched to a local score by its image
// id.
class UploadSongsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The steps build on each other: the catalogue is made before the book store reads it, and the
    // service runs before the host list is refreshed from it. The check on uploadHost makes sure
    // that the controller's uploads, which are given no address, reach this service.
    void init()
    {
        m_rig.emplace();
        m_rig->env.loadPrefs();
        PluginRegistrar::setMainRegistrar(&m_platform.registrar);
        QVERIFY(LibraryTest::makeCatalogue(QString::fromUtf8(kCatalogue)));
        m_bookStore.emplace();
        QCoro::waitFor(m_bookStore->get()->reload());
        QString error;
        // The service's own catalogue holds the same ids, so its uploads name real scores.
        QVERIFY2(m_rig->startService(&error), qPrintable(error));
        PrefKeys::LoginName.set(QStringLiteral("ann"));
        QVERIFY(QCoro::waitFor(HostList::refreshHostList()));
        QCOMPARE(HostList::uploadHost(), m_rig->service->baseUrl());
        // A file of 3000 equal bytes stands for a song; the tests need something to send, not
        // something to play.
        m_mp3 = QDir(m_rig->env.root()).filePath(QStringLiteral("song.mp3"));
        QFile file(m_mp3);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(3000, 's'));
    }
    // Undoes init from the outside in: the book store was built on the rig's environment, so it
    // goes before the rig does.
    void cleanup()
    {
        PluginRegistrar::setMainRegistrar(nullptr);
        m_bookStore.reset();
        m_rig.reset();
    }

    // Only the first and last reports are fixed, at 0 and 100; how many come between them depends
    // on the transfer. The second argument, 1, comes back as the type of the stored upload.
    void scoreViewUploadReportsZeroThenHundred()
    {
        m_platform.fileDialogs->nextPath = m_mp3;
        QList<int> percents;
        auto score = SongPtr::create();
        score->id = 1001;
        QCoro::waitFor(
            UploadSongsController::pickSongFileAndUpload(score, 1, [&percents](int p) { percents << p; }));
        QCOMPARE(percents.constFirst(), 0);
        QCOMPARE(percents.constLast(), 100);
        QCOMPARE(m_toasts.last(), QStringLiteral("上传成功"));
        const auto mine = QCoro::waitFor(fetchMySongs(QStringLiteral("ann")));
        QCOMPARE(mine.data().size(), 1);
        QCOMPARE(mine.data().constFirst().type, 1);

        // A cancelled choice sends nothing and says nothing.
        m_platform.fileDialogs->nextPath.clear();
        // Emptied so that any report made after this point shows: a cancelled choice must not even
        // report 0. The list of own uploads also stays at the one from the first half.
        percents.clear();
        QCoro::waitFor(
            UploadSongsController::pickSongFileAndUpload(score, 0, [&percents](int p) { percents << p; }));
        QVERIFY(percents.isEmpty());
        QCOMPARE(QCoro::waitFor(fetchMySongs(QStringLiteral("ann"))).data().size(), 1);
    }

    // One upload for each of the five scores. After the loop, last is the upload for score 1005,
    // and that one alone gets a singer with "12" in the name.
    void filterMatchesNumberNameAndSinger()
    {
        qint64 last = 0;
        for (const qint64 id : {1001, 1002, 1003, 1004, 1005}) {
            last =
                QCoro::waitFor(uploadSongFile(m_rig->service->baseUrl(), QStringLiteral("ann"), id, 0, m_mp3))
                    .data();
            QVERIFY(last > 0);
        }
        QVERIFY(
            QCoro::waitFor(setSongSinger(QStringLiteral("ann"), last, QStringLiteral("合唱12团"))).success());
        UploadSongsController controller;
        controller.setCurrentTab(1);
        QCoro::waitFor(controller.loadMyUploads());
        QCOMPARE(controller.myUploads().size(), 5);
        controller.filterMyUploads(QStringLiteral("12"));
        QStringList hits = names(controller.filteredUploads());
        hits.sort();
        // "12" is found inside the numbers 12, 112 and 120, and score 1005, whose number is 30,
        // comes in through its singer. Score 1004 is left out although its name contains "12": its
        // number is 7, and a filter of digits doesn't look at the score's name.
        QCOMPARE(hits, (QStringList{QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003"),
                                    QStringLiteral("1005")}));
        // Filtering must leave the selection on a row that is still listed.
        QVERIFY(controller.filteredUploads().contains(controller.selectedUpload()));
        // This is the book's name, not a score's, so all five uploads match.
        controller.filterMyUploads(QStringLiteral("晨星"));
        QCOMPARE(controller.filteredUploads().size(), 5);
    }

    // Both uploads are reviewed, the first to state 1 and the second to 0. State 0 is the rejected
    // one and has to lead the list.
    void rejectedUploadsComeFirst()
    {
        const auto first =
            QCoro::waitFor(uploadSongFile(m_rig->service->baseUrl(), QStringLiteral("ann"), 1001, 0, m_mp3));
        const auto second =
            QCoro::waitFor(uploadSongFile(m_rig->service->baseUrl(), QStringLiteral("ann"), 1002, 0, m_mp3));
        QVERIFY(m_rig->service->setReviewState(QStringLiteral("music"), first.data(), 1));
        QVERIFY(m_rig->service->setReviewState(QStringLiteral("music"), second.data(), 0));
        UploadSongsController controller;
        QCoro::waitFor(controller.loadMyUploads());
        QCOMPARE(controller.myUploads().constFirst()->musicId, second.data());
    }

    // Five hundred own uploads on the page "我的上传": one screen is painted and only the chosen
    // row holds buttons; a tap chooses the row under the finger, a deletion takes out its row.
    void fiveHundredUploadsInThePanel()
    {
        constexpr int kUploads = 500;
        // The ids run over five scores and the types alternate, so i = 7 is score 1003 with type
        // 1. The pairs repeat every ten uploads, and each repeat is still a row of its own.
        for (int i = 0; i < kUploads; ++i)
            QVERIFY(QCoro::waitFor(uploadSongFile(m_rig->service->baseUrl(), QStringLiteral("ann"),
                                                  1001 + i % 5, i % 2, m_mp3))
                        .success());
        UploadSongsController controller;
        UploadSongsPanel panel(&controller, {});
        panel.resize(900, 600);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.findChild<QPushButton*>(QStringLiteral("我的上传"))->click();
        QCoro::waitFor(controller.loadMyUploads());
        UploadRowList* list = panel.uploadList();
        QTRY_COMPARE(list->model()->rowCount(), kUploads);
        PaintedRows painted(list);
        list->viewport()->update();
        QTRY_VERIFY(painted.count() > 0);
        // Row 1 is measured because row 0 is the chosen one, which also holds the buttons. The
        // extra 2 allows for rows cut off at the top and bottom: a viewport of 500 with rows of 60
        // gives 8 + 2 = 10. The limit of three screens leaves room for repeated paints and is
        // still far below 500.
        const int screen = list->viewport()->height() / list->rowRect(1).height() + 2;
        QVERIFY2(painted.count() <= 3 * screen, qPrintable(QString::number(painted.count())));
        QCOMPARE(list->chosenRow(), 0);
        QCOMPARE(list->findChildren<QPushButton*>(QStringLiteral("重新上传")).size(), 1);

        const int row = 300;
        list->scrollTo(list->model()->index(row, 0), QAbstractItemView::PositionAtCenter);
        // Lets the scrolling settle, so that topBefore is the place where the row really stands
        // when it is tapped.
        QCoreApplication::processEvents();
        const int topBefore = list->rowRect(row).top();
        // Keeps a shared pointer to the upload, so it can still be compared after its row has been
        // deleted.
        const MusicPtr tapped = controller.filteredUploads().at(row);
        QVERIFY(RecordListRows::tap(list, row, QPoint(40, 10)));
        QCOMPARE(controller.selectedUpload(), tapped);
        QCOMPARE(list->chosenRow(), row);
        QCoreApplication::processEvents();
        // The row must not move when it becomes the chosen one, or a second tap at the same place
        // would meet another row.
        QCOMPARE(list->rowRect(row).top(), topBefore);
        // Still one such button in the whole list: the row chosen before has to give up its own.
        // The check is repeated for a while, since this need not be finished at once.
        QTRY_COMPARE(list->findChildren<QPushButton*>(QStringLiteral("重新上传")).size(), 1);
        QWidget* chosen = list->chosenWidget();
        QVERIFY(chosen && chosen->isVisible());
        QCOMPARE(chosen->geometry().top(), topBefore);

        // Its own delete button, confirmed: the row goes and the rows above it stay in place.
        ScriptedSheets sheets;
        // Counts model resets. The deletion has to reach the view as the removal of one row; a
        // reset would make it forget its scroll position.
        QSignalSpy reset(list->model(), &QAbstractItemModel::modelReset);
        // Row 300 was centred, so the first row shown lies above it. Its index is therefore the
        // same before and after the deletion, and its top can be compared directly.
        const int firstShown = RecordListRows::shownRows(list).constFirst();
        const int firstTop = list->rowRect(firstShown).top();
        auto* remove = chosen->findChild<QToolButton*>();
        QVERIFY(remove && remove->toolTip() == QStringLiteral("删除"));
        remove->click();
        QCOMPARE(sheets.press(), std::optional<bool>(true));
        QCOMPARE(list->model()->rowCount(), kUploads - 1);
        QCOMPARE(reset.count(), 0);
        QVERIFY(!controller.filteredUploads().contains(tapped));
        // The one before it is chosen, under the finger where it was.
        QCOMPARE(controller.selectedUpload(), controller.filteredUploads().at(row - 1));
        QCOMPARE(list->chosenRow(), row - 1);
        QCoreApplication::processEvents();
        QCOMPARE(list->rowRect(firstShown).top(), firstTop);
    }

    // Five hundred own uploads reloaded on the page: the scores of all of them are read in one
    // query on a worker, so the page keeps painting; each upload still gets its own score entry.
    void fiveHundredUploadsLoadWithoutStalling()
    {
        constexpr int kUploads = 500;
        for (int i = 0; i < kUploads; ++i)
            QVERIFY(QCoro::waitFor(uploadSongFile(m_rig->service->baseUrl(), QStringLiteral("ann"),
                                                  1001 + i % 5, i % 2, m_mp3))
                        .success());
        UploadSongsController controller;
        UploadSongsPanel panel(&controller, {});
        panel.resize(900, 600);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.findChild<QPushButton*>(QStringLiteral("我的上传"))->click();
        QToolButton* reload = nullptr;
        // The button is found by its tooltip; if the loop finds none, the check after it stops the
        // test before the null pointer is used.
        for (auto* button : panel.findChildren<QToolButton*>()) {
            if (button->toolTip() == QStringLiteral("重新加载上传的歌曲"))
                reload = button;
        }
        QVERIFY(reload);
        // A full load comes first, so that the reload starts from a filled list and its emptying
        // can be seen.
        QCoro::waitFor(controller.loadMyUploads());
        QCOMPARE(controller.myUploads().size(), kUploads);

        // Created after the first load, so it counts the reloads alone. One signal stands for one
        // finished load; the emptying at the click doesn't send it.
        QSignalSpy loaded(&controller, &UploadSongsController::uploadsChanged);
        std::optional<EventLoopProbe> probe;
        // The probe starts right before the click and is read as soon as the load has finished, so
        // its longest stall covers the reload and not the checks that follow.
        probe.emplace();
        reload->click();
        // The old rows go at the click itself, before any answer has come.
        QVERIFY(controller.myUploads().isEmpty());
        QVERIFY(waitUntil([&]() { return loaded.count() == 1; }, 15000));
        const qint64 stall = probe->longestStallMs();
        probe.reset();
        QVERIFY2(stall < 200, qPrintable(QStringLiteral("the page stalled %1 ms").arg(stall)));
        qInfo("longest stall while loading: %lld ms", stall);
        QCOMPARE(panel.uploadList()->model()->rowCount(), kUploads);
        // Holds the addresses of the score entries. The 500 uploads name only five scores, so
        // entries shared between uploads would leave five addresses here; 500 are expected.
        QSet<const Song*> entries;
        for (const MusicPtr& item : controller.myUploads()) {
            QVERIFY(item->scoreEntry);
            QCOMPARE(item->scoreEntry->id, item->imageId);
            QCOMPARE(item->scoreEntry->bookName.value_or(QString()), QStringLiteral("晨星"));
            entries.insert(item->scoreEntry.data());
        }
        QCOMPARE(entries.size(), kUploads);

        // Two reloads in a row: only the newer one's answer is shown.
        loaded.clear();
        reload->click();
        reload->click();
        QVERIFY(waitUntil([&]() { return loaded.count() == 1 && !controller.busy(); }, 15000));
        // Gives an answer of the older reload time to arrive. The signal count must still be 1
        // afterwards, which shows that the late answer was dropped and not merely delayed.
        QTest::qWait(200);
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(controller.myUploads().size(), kUploads);
    }

    // A page that goes while its uploads load drops the late answer: a failed one, taken, would
    // be shown as a toast.
    void closedPageDropsTheLateUploads()
    {
        QVERIFY(
            QCoro::waitFor(uploadSongFile(m_rig->service->baseUrl(), QStringLiteral("ann"), 1001, 0, m_mp3))
                .success());
        // Makes the list request fail, because only a failure would leave a visible trace, the
        // toast, if the late answer were taken.
        QVERIFY(m_rig->service->setFault(QStringLiteral("/music/my"), QStringLiteral("status:500")));
        const qsizetype toastsBefore = m_toasts.toasts.size();
        auto* controller = new UploadSongsController();
        // A QCoro task starts running when it is called and returns at its first wait, so the
        // request is already under way here and the controller is busy.
        QCoro::Task<> load = controller->loadMyUploads();
        QVERIFY(controller->busy());
        // The controller goes while its coroutine is suspended. Waiting for the task afterwards
        // lets the coroutine run to its end, where it must no longer touch the controller.
        delete controller;
        QCoro::waitFor(std::move(load));
        QCOMPARE(m_toasts.toasts.size(), toastsBefore);
    }

    // The score-upload page's "歌手" and "出处" reach the controller long before the song-upload
    // page opens; the page shows the uploads of its opening.
    void thePageShowsTheUploadsOfItsOpening()
    {
        const auto first =
            QCoro::waitFor(uploadSongFile(m_rig->service->baseUrl(), QStringLiteral("ann"), 1001, 0, m_mp3));
        QVERIFY(first.data() > 0);
        Registry::put<UploadSongsController>([]() { return new UploadSongsController(); });
        auto* controller = Registry::find<UploadSongsController>();
        QVERIFY(controller);
        // Waits for any load begun when the controller was created. What it knows by then is older
        // than the second upload and the new singer, both of which are made next.
        QTRY_VERIFY(!controller->busy());
        const auto second =
            QCoro::waitFor(uploadSongFile(m_rig->service->baseUrl(), QStringLiteral("ann"), 1002, 0, m_mp3));
        QVERIFY(second.data() > 0);
        QVERIFY(QCoro::waitFor(setSongSinger(QStringLiteral("ann"), first.data(), QStringLiteral("新歌手")))
                    .success());

        UploadSongsPanel panel(controller, {});
        panel.resize(900, 600);
        panel.show();
        panel.findChild<QPushButton*>(QStringLiteral("我的上传"))->click();
        // No load is called for here, unlike in the other panel tests: opening the page has to
        // fetch the list by itself. Two rows show that the second upload arrived, and the singer
        // below shows that the first one was read again.
        QTRY_COMPARE(panel.uploadList()->model()->rowCount(), 2);
        QStringList singers;
        for (const MusicPtr& item : controller->filteredUploads())
            singers << item->singer;
        QVERIFY2(singers.contains(QStringLiteral("新歌手")), qPrintable(singers.join(QLatin1Char(','))));
    }

    // The filter field and the list it filters agree after the tabs change.
    void theFilterHoldsAcrossTabs()
    {
        for (const qint64 id : {1001, 1002, 1005})
            QVERIFY(
                QCoro::waitFor(uploadSongFile(m_rig->service->baseUrl(), QStringLiteral("ann"), id, 0, m_mp3))
                    .success());
        UploadSongsController controller;
        UploadSongsPanel panel(&controller, {});
        panel.resize(900, 600);
        panel.show();
        auto* mine = panel.findChild<QPushButton*>(QStringLiteral("我的上传"));
        mine->click();
        QCoro::waitFor(controller.loadMyUploads());
        QTRY_COMPARE(panel.uploadList()->model()->rowCount(), 3);
        auto* filter = panel.findChild<QLineEdit*>(QStringLiteral("myUploadFilter"));
        // None of the three uploads matches "999", so an empty list here comes from the filter.
        QTest::keyClicks(filter, QStringLiteral("999"));
        QTRY_COMPARE(panel.uploadList()->model()->rowCount(), 0);
        // Goes to the other tab and back. Coming back must not refill the list with all three
        // uploads while the field still says "999".
        panel.findChild<QPushButton*>(QStringLiteral("上传"))->click();
        mine->click();
        QCoreApplication::processEvents();
        QCOMPARE(filter->text(), QStringLiteral("999"));
        QCOMPARE(panel.uploadList()->model()->rowCount(), 0);
        filter->clear();
        QTRY_COMPARE(panel.uploadList()->model()->rowCount(), 3);
    }

    // The selection moves to the row before the deleted one: deleting index 2 of 3 selects index
    // 1. Index 0 has no row before it, so the new index 0 is selected. With one upload nothing
    // remains, which is written as -1.
    void deleteSelectsTheOneBefore_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("selectedAfter"); // -1: nothing selected
        QTest::newRow("third selects the second") << 3 << 2 << 1;
        QTest::newRow("first selects the new first") << 3 << 0 << 0;
        QTest::newRow("the last one left") << 1 << 0 << -1;
    }
    void deleteSelectsTheOneBefore()
    {
        QFETCH(int, count);
        QFETCH(int, deleted);
        QFETCH(int, selectedAfter);
        for (int i = 0; i < count; ++i)
            QVERIFY(QCoro::waitFor(
                        uploadSongFile(m_rig->service->baseUrl(), QStringLiteral("ann"), 1001 + i, 0, m_mp3))
                        .success());
        UploadSongsController controller;
        controller.setCurrentTab(1);
        QCoro::waitFor(controller.loadMyUploads());
        const QList<MusicPtr> before = controller.filteredUploads();
        // The song shown before the deletion. When the last upload goes, the selection becomes
        // null but the notifier keeps this song.
        const SongPtr shown = controller.notifier()->currentSong();
        ScriptedSheets sheets;
        // This only opens the question; the deletion follows when the sheet is confirmed below.
        controller.deleteMyUpload(before.at(deleted));
        QCOMPARE(sheets.last()->text, QStringLiteral("是否确定删除?"));
        QCOMPARE(sheets.press(), std::optional<bool>(true));
        QCOMPARE(controller.filteredUploads().size(), count - 1);
        QVERIFY(!controller.filteredUploads().contains(before.at(deleted)));
        // The upload has to leave the full list as well as the filtered one, since a change of the
        // filter text brings rows back from the full list.
        QVERIFY(!controller.myUploads().contains(before.at(deleted)));
        if (selectedAfter < 0) {
            QVERIFY(!controller.selectedUpload());
            QCOMPARE(controller.notifier()->currentSong(), shown);
        } else {
            QCOMPARE(controller.selectedUpload(), controller.filteredUploads().at(selectedAfter));
        }
        // A new filter text does not bring the deleted upload back.
        controller.filterMyUploads(QStringLiteral("1"));
        controller.filterMyUploads(QString());
        QCOMPARE(controller.filteredUploads().size(), count - 1);
    }

    // A re-upload replaces the old upload: the old one is deleted on the service and a new one
    // with a new id takes its place. The file must therefore be chosen before anything is deleted,
    // or a cancelled choice would lose the old song.
    void cancelledReuploadSendsNothing()
    {
        QVERIFY(
            QCoro::waitFor(uploadSongFile(m_rig->service->baseUrl(), QStringLiteral("ann"), 1001, 0, m_mp3))
                .success());
        UploadSongsController controller;
        QCoro::waitFor(controller.loadMyUploads());
        const qint64 oldId = controller.myUploads().constFirst()->musicId;
        // Taken as a starting value, so the check compares the number of delete requests before
        // and after the cancelled choice.
        const int before = m_rig->service->requestCount(QStringLiteral("/music/delete"));
        m_platform.fileDialogs->nextPath.clear();
        QCoro::waitFor(controller.reuploadSong(controller.myUploads().constFirst()));
        QCOMPARE(m_rig->service->requestCount(QStringLiteral("/music/delete")), before);
        QCOMPARE(QCoro::waitFor(fetchMySongs(QStringLiteral("ann"))).data().size(), 1);

        m_platform.fileDialogs->nextPath = m_mp3;
        QCoro::waitFor(controller.reuploadSong(controller.myUploads().constFirst()));
        const auto after = QCoro::waitFor(fetchMySongs(QStringLiteral("ann")));
        QCOMPARE(after.data().size(), 1);
        QVERIFY(after.data().constFirst().musicId != oldId);
    }

    // A file is ready for the dialog, so the missing selection is all that can stop this upload.
    // The user gets a message and nothing is stored.
    void uploadWithoutSelectionAsksForAScore()
    {
        UploadSongsController controller;
        m_platform.fileDialogs->nextPath = m_mp3;
        QCoro::waitFor(controller.uploadSelected(1));
        QCOMPARE(m_toasts.last(), QStringLiteral("请先搜索并选中对应的歌谱"));
        QVERIFY(QCoro::waitFor(fetchMySongs(QStringLiteral("ann"))).data().isEmpty());
    }

private:
    // The rig is declared before the book store. Members are destroyed in reverse order, so the
    // store goes first even when cleanup has not run.
    std::optional<ServerTestRig> m_rig;
    std::optional<TestBookStore> m_bookStore;
    // Lives as long as the test object, across all tests, while init only registers it again.
    // Tests that open a file dialog therefore set or clear nextPath themselves.
    FakePlatform m_platform;
    RecordedToasts m_toasts;
    QString m_mp3;
};

// The panel tests need widgets and a window, so this starts a full application object and not the
// one without a GUI.
QTEST_MAIN(UploadSongsTest)
#include "tst_upload_songs.moc"
