/*
 * Tests the two controllers behind the lyric editor without a network. LyricInfoController holds
 * one song's text, follows the playing position and guards stamping and uploading;
 * LrcTaskListController holds the tabs of tasks, filters them and asks for the selected song to be
 * opened. Their requests are passed in through setService as functions, which here are small
 * coroutines returning prepared answers. Tasks start running when called, so a test can leave one
 * in flight, start another, and only then wait for the first.
 */
#include "app/library/model/song.h"
#include "app/library/model/song_book.h"
#include "app/songs/lrc_editing.h"
#include "app/songs/lrc_parser.h"
#include "app/songs/lrc_task_list_controller.h"
#include "app/songs/lyric_info_controller.h"
#include "tests/support/player_rig.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/test_environment.h"

#include <QCoroTimer>
#include <QTest>
#include <QTimer>

namespace {
SongPtr scoreOf(qint64 id, qint64 no, const QString& name)
{
    auto song = SongPtr::create();
    song->id = id;
    song->no = no;
    song->name = name;
    return song;
}

// The imageId links a task to the score with that id in the book; singer and size are mere filler
// for these tests.
LrcTaskItem itemOf(qint64 musicId, qint64 imageId)
{
    LrcTaskItem item;
    item.musicId = musicId;
    item.imageId = imageId;
    item.singer = QStringLiteral("示例合唱团");
    item.size = 1000;
    return item;
}
} // namespace

class LrcEditorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void trackingSelectsTheLineOfTheSpan_data();
    void trackingSelectsTheLineOfTheSpan();
    void stampsAndUploadsNeedAPlayerAndASong();
    void aSlowerEarlierInfoIsDropped();
    void filterMatchesNumbersAndTitles();
    void aNonAuditorKeepsTwoTabsOnRebuilds();

private:
    std::unique_ptr<TestEnvironment> m_env;
};

void LrcEditorTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
}

void LrcEditorTest::cleanup()
{
    m_env.reset();
}

void LrcEditorTest::trackingSelectsTheLineOfTheSpan_data()
{
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("next");
    QTest::addColumn<QString>("selected"); // "" when nothing is selected

    // The span starts at 0 although no stamp is there, so an empty selection has to go with it.
    QTest::newRow("before the first stamp only the next moves")
        << qint64(3000) << qint64(0) << qint64(4000) << "";
    QTest::newRow("a middle stamp") << qint64(5200) << qint64(5000) << qint64(6000) << "[00:05.00]二";
    QTest::newRow("after the last stamp")
        << qint64(90000) << qint64(6000) << LyricInfoController::kNoNextTag << "[00:06.00]三";
}

void LrcEditorTest::trackingSelectsTheLineOfTheSpan()
{
    QFETCH(qint64, position);
    QFETCH(qint64, start);
    QFETCH(qint64, next);
    QFETCH(QString, selected);

    PlayerRig rig;
    LyricInfoController controller(rig.controller());
    const QString text = QStringLiteral("[ti:歌]\n[00:04.00]一\n[00:05.00]二\n未标\n[00:06.00]三");
    // The functions are given by position; the empty ones are not needed on the path this test
    // takes.
    controller.setService({[text](qint64 id) -> QCoro::Task<RequestResult<std::optional<LyricInfo>>> {
                               LyricInfo info;
                               info.musicId = id;
                               info.content = text;
                               co_return RequestResult<std::optional<LyricInfo>>::ok(info);
                           },
                           {},
                           {},
                           {},
                           {}});
    QCoro::waitFor(controller.loadLyricInfo(7, scoreOf(9, 1, QStringLiteral("歌"))));
    QCOMPARE(controller.text(), text);
    // Playing from the editor starts tracking on the text as it stands.
    controller.togglePlayFromEditor();
    QVERIFY(controller.trackedLyrics());

    controller.trackPosition(position);
    // A span runs from the stamp at or before the position to the following one: 5200 lies between
    // 5000 and 6000, and the unstamped line in between does not count.
    QCOMPARE(controller.span().start, start);
    QCOMPARE(controller.span().next, next);
    // The cursor marks the end of the selection, so the two being equal gives the empty string
    // that the first row expects.
    const QString shown =
        controller.text().mid(controller.selectionStart(), controller.cursor() - controller.selectionStart());
    QCOMPARE(shown, selected);
    // The tag text follows the position itself, not the stamp of the line: 5200 shows as 00:05.20.
    QCOMPARE(controller.currentTagText(), LrcEditing::tagText(position));
}

void LrcEditorTest::stampsAndUploadsNeedAPlayerAndASong()
{
    RecordedToasts toasts;
    PlayerRig rig;
    LyricInfoController controller(rig.controller());
    QStringList uploads;
    // The upload function would succeed and leave a record, so an empty list at the end shows that
    // it was never called.
    controller.setService({{},
                           {},
                           [&](QString, qint64 id, QString text) -> QCoro::Task<RequestResult<QString>> {
                               uploads << QStringLiteral("%1 %2").arg(id).arg(text);
                               co_return RequestResult<QString>::ok(QString());
                           },
                           {},
                           []() { return true; }});
    // There is text to work on, but no song was loaded and nothing is playing, so each action must
    // stop with its own message.
    controller.setEditedText(QStringLiteral("一\n二"), 0);
    controller.addTimeTag();
    QCOMPARE(toasts.last(), QStringLiteral("请先播放"));
    QCOMPARE(controller.text(), QStringLiteral("一\n二"));
    controller.playNextTag();
    QCOMPARE(toasts.last(), QStringLiteral("请先播放"));
    QCoro::waitFor(controller.uploadLrc());
    QCOMPARE(toasts.last(), QStringLiteral("未选择要编辑的歌曲"));
    // Asking to play without a song gives the same message as uploading without one.
    QCoro::waitFor(controller.togglePlayFromEditor());
    QCOMPARE(toasts.last(), QStringLiteral("未选择要编辑的歌曲"));
    QVERIFY(uploads.isEmpty());
}

void LrcEditorTest::aSlowerEarlierInfoIsDropped()
{
    RecordedToasts toasts;
    // Loading the info needs no player, so none is passed.
    LyricInfoController controller(nullptr);
    controller.setService({[](qint64 id) -> QCoro::Task<RequestResult<std::optional<LyricInfo>>> {
                               // Only the first song's answer is held back, for 60 ms, so that it
                               // arrives after the second one has been shown.
                               if (id == 1) {
                                   QTimer timer;
                                   timer.setSingleShot(true);
                                   timer.start(60);
                                   co_await timer;
                               }
                               LyricInfo info;
                               info.musicId = id;
                               info.musicType = int(id == 2);
                               // The answer carries a Windows line break; the controller is
                               // expected to keep plain \n only, as the check below shows.
                               info.content = QStringLiteral("歌%1\r\n下").arg(id);
                               info.editor = QStringLiteral("甲");
                               info.auditor = QStringLiteral("乙");
                               co_return RequestResult<std::optional<LyricInfo>>::ok(info);
                           },
                           {},
                           {},
                           {},
                           {}});
    // Kept unawaited so that both requests are under way together; waiting here would remove the
    // overlap being tested.
    auto first = controller.loadLyricInfo(1, scoreOf(11, 1, QStringLiteral("一")));
    QCoro::waitFor(controller.loadLyricInfo(2, scoreOf(12, 2, QStringLiteral("二"))));
    // Lets the late answer arrive before the checks, otherwise they would pass without it having
    // had a chance to overwrite anything. A task can only be moved, hence std::move.
    QCoro::waitFor(std::move(first));
    QCOMPARE(controller.musicId(), qint64(2));
    QCOMPARE(controller.text(), QStringLiteral("歌2\n下"));
    // The name comes from the score passed in, and the suffix from the musicType of 1 that only
    // song 2 has.
    QCOMPARE(controller.title(), QStringLiteral("二 伴奏"));
    QCOMPARE(controller.credit(), QStringLiteral("编辑：甲  校对：乙"));
    // The outdated answer is dropped without telling the user.
    QVERIFY(toasts.texts().isEmpty());
}

void LrcEditorTest::filterMatchesNumbersAndTitles()
{
    auto book = QSharedPointer<SongBook>::create(1, QStringLiteral("示例"), 0);
    // Chosen for the filter 12: it is the whole number of the first score, the end of 112, the
    // start of 120 and part of a title, while 13 does not match.
    book->songs = {scoreOf(101, 12, QStringLiteral("甲")), scoreOf(102, 112, QStringLiteral("乙")),
                   scoreOf(103, 120, QStringLiteral("丙")), scoreOf(104, 21, QStringLiteral("第12首")),
                   scoreOf(105, 13, QStringLiteral("丁"))};
    QList<qint64> opened;
    LrcTaskListController controller;
    controller.setService({[](QString path, qint64) -> QCoro::Task<RequestResult<QList<LrcTaskItem>>> {
                               QList<LrcTaskItem> items;
                               // The path tells the tabs apart; a path other than these two gets
                               // an empty list.
                               if (path == QLatin1String("/lrc/todo"))
                                   items = {itemOf(1, 101), itemOf(2, 102), itemOf(3, 103),
                                            itemOf(4, 104), itemOf(5, 105), itemOf(6, 999)};
                               else if (path == QLatin1String("/lrc/done"))
                                   items = {itemOf(3, 103), itemOf(7, 105)};
                               co_return RequestResult<QList<LrcTaskItem>>::ok(items);
                           },
                           {},
                           [](SongBookPtr) -> QCoro::Task<> { co_return; },
                           [&](qint64 musicId, const SongPtr&) { opened << musicId; }});
    QCoro::waitFor(controller.loadLrcTasks(book));
    // A task whose score is not in the book is dropped.
    QCOMPARE(controller.list(0).size(), 5);
    // Loading opens the first task by itself.
    QCOMPARE(opened, QList<qint64>{1});

    // Reads the list afresh on each call, so it reflects the filter and tab of that moment.
    const auto ids = [&]() {
        QList<qint64> out;
        for (const auto& item : controller.visibleItems())
            out << item.musicId;
        return out;
    };
    controller.filterTasks(QStringLiteral("12"));
    // Task 1 is still visible and stays selected, so nothing is opened again.
    QCOMPARE(ids(), (QList<qint64>{1, 2, 3, 4}));
    controller.filterTasks(QStringLiteral("99"));
    QVERIFY(ids().isEmpty());
    QCOMPARE(controller.currentItem()->musicId, qint64(1)); // the editor keeps its song
    controller.filterTasks(QStringLiteral("120"));
    // The selected task is filtered out while task 3 remains, so the selection moves there and
    // opens it. The empty result for 99 caused no such move.
    QCOMPARE(opened, (QList<qint64>{1, 3}));
    controller.selectTab(1);
    // The filter outlives the change of tab: this tab also holds task 7, whose score has number 13
    // and does not match 120.
    QCOMPARE(ids(), QList<qint64>{3}); // the selected song is in the new tab too
    QCOMPARE(opened, (QList<qint64>{1, 3}));
    QCOMPARE(LrcTaskListController::rowTitle(controller.visibleItems().first()), QStringLiteral("120 丙"));
}

void LrcEditorTest::aNonAuditorKeepsTwoTabsOnRebuilds()
{
    LrcTaskListController controller;
    controller.setService(
        {[](QString, qint64) -> QCoro::Task<RequestResult<QList<LrcTaskItem>>> {
             co_return RequestResult<QList<LrcTaskItem>>::ok({});
         },
         [](QString) -> QCoro::Task<RequestResult<bool>> { co_return RequestResult<bool>::ok(false); },
         [](SongBookPtr) -> QCoro::Task<> { co_return; },
         {}});
    // Before the auditor check there is a third tab and it can be selected, which sets up the case
    // of the shown tab disappearing.
    controller.selectTab(2);
    QCOMPARE(controller.tabIndex(), 2);
    QVERIFY(!QCoro::waitFor(controller.checkLrcAuditor()));
    // Run a second time on purpose: a rebuild that just dropped the last tab would now leave one
    // instead of two.
    QCoro::waitFor(controller.checkLrcAuditor());
    QCOMPARE(controller.tabTitles(), (QStringList{QStringLiteral("待编辑"), QStringLiteral("已编辑")}));
    // The review tab was shown: the first tab is shown instead.
    QCOMPARE(controller.tabIndex(), 0);
}

QTEST_MAIN(LrcEditorTest)
#include "tst_lrc_editor.moc"
