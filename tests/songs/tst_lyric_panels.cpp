/*
 * Drives the lyrics task page and the LRC editor panel through their real controllers, with the
 * service behind each controller replaced by lambdas that answer from local data. A test sets the
 * service, builds the panel on the controller, loads a book or a song and then compares what
 * widgets and models show with the controller's state. Clicks and typing go the other way, from
 * the panel to the controller and on to the lambdas, which record what reached them. Loads are
 * coroutines, so the tests wait for them before they look.
 */
#include "app/library/model/song.h"
#include "app/library/model/song_book.h"
#include "app/library/song_notifier.h"
#include "app/songs/lrc_task_list_controller.h"
#include "app/songs/lyric_info_controller.h"
#include "app/songs/ui/lyric_panel.h"
#include "app/songs/ui/lyrics_task_panel.h"
#include "app/widgets/record_list_view.h"
#include "tests/support/record_list_rows.h"
#include "tests/support/test_environment.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

// What the task page and the LRC editor panel show of their controllers.
class LyricPanelsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void taskPageShowsTabsRowsAndTheSelection();
    void editorShowsTitleCreditAndTheAuditorsButton();
    void fiveThousandTasksPickedDeepInTheListKeepTheView();
    void aLongLrcReachesTheUploadWhole();

private:
    // Made anew for every test function by init() and dropped by cleanup(), so no test inherits
    // the environment of another.
    std::unique_ptr<TestEnvironment> m_env;
};

void LyricPanelsTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
}

void LyricPanelsTest::cleanup()
{
    m_env.reset();
}

void LyricPanelsTest::taskPageShowsTabsRowsAndTheSelection()
{
    auto book = QSharedPointer<SongBook>::create(1, QStringLiteral("晨星诗歌"), 0);
    // Song 12 is marked as an addendum and carries a tag, which gives the row label 附12a. Song 3
    // has neither.
    for (qint64 no : {3, 12}) {
        auto song = SongPtr::create();
        song->id = 1000 + no;
        song->no = no;
        song->isAddendum = no == 12;
        song->multiTag = no == 12 ? QStringLiteral("a") : QString();
        song->name = QStringLiteral("歌%1").arg(no);
        book->songs << song;
    }
    LrcTaskListController controller;
    // The four callables answer the task list for a path, answer the auditor question, take the
    // book, and are told of an opened task. The last is left empty here, so a pick must work with
    // nobody listening.
    controller.setService(
        {[](QString path, qint64) -> QCoro::Task<RequestResult<QList<LrcTaskItem>>> {
             QList<LrcTaskItem> items;
             if (path == QLatin1String("/lrc/todo")) {
                 for (qint64 id : {1003, 1012}) {
                     LrcTaskItem item;
                     // The two ids differ on purpose: imageId is the id of the song in the book,
                     // musicId is that plus 50000. Song 12 thus has 1012 and 51012, and a mix-up
                     // of the two shows in the checks below.
                     item.musicId = id + 50000;
                     item.imageId = id;
                     item.singer = QStringLiteral("示例合唱团");
                     item.size = 2048;
                     items << item;
                 }
             }
             co_return RequestResult<QList<LrcTaskItem>>::ok(items);
         },
         [](QString) -> QCoro::Task<RequestResult<bool>> { co_return RequestResult<bool>::ok(false); },
         [](SongBookPtr) -> QCoro::Task<> { co_return; },
         {}});
    LyricsTaskPanel panel(&controller, {});
    panel.resize(900, 600);
    panel.show();
    QCOMPARE(panel.searchField()->placeholderText(), QStringLiteral("按编号或歌名搜索"));
    // The auditor check answered no: the review tab goes, and the two left share the column.
    QVERIFY(waitUntil([&]() { return panel.tabButtons().size() == 2; }));
    QCOMPARE(panel.tabButtons().at(1)->text(), QStringLiteral("已编辑"));
    QCOMPARE(panel.tabButtons().at(0)->width(), LyricsTaskPanel::kColumnWidth / 2);

    QCoro::waitFor(controller.loadLrcTasks(book));
    // The picked row is marked by a bold font. It is read from the model's font role, so the check
    // does not depend on painting.
    const auto boldAt = [&panel](int row) {
        return panel.list()->model()->index(row, 0).data(Qt::FontRole).value<QFont>().bold();
    };
    QCOMPARE(RecordListRows::texts(panel.list()).size(), 2);
    // The song name comes from the book and the singer and size from the task, so this text also
    // proves that the two were matched by id.
    QCOMPARE(RecordListRows::texts(panel.list()).at(1), QStringLiteral("附12a 歌12\n示例合唱团 2048"));
    // Nothing has been tapped yet: loading alone picks the first task.
    QVERIFY(boldAt(0));
    QVERIFY(!boldAt(1));
    QVERIFY(RecordListRows::tap(panel.list(), 1));
    QCOMPARE(controller.currentItem()->musicId, qint64(51012));
    QVERIFY(boldAt(1));
    QVERIFY(!boldAt(0));
    // The notifier carries the song of the book, hence 1012 and not the task's 51012.
    QCOMPARE(controller.songNotifier()->currentSong()->id, qint64(1012));
}

// A book of 5,000 songs to edit, every other one edited: a pick deep in the list repaints two rows
// and leaves the view where it was; a filter and a tab change refill the list.
void LyricPanelsTest::fiveThousandTasksPickedDeepInTheListKeepTheView()
{
    constexpr int kCount = 5000;
    auto book = QSharedPointer<SongBook>::create(1, QStringLiteral("晨星诗歌"), 0);
    // All numbers follow from no: the song id is 1000 + no, the music id 50000 + no, and the row
    // in the full list no - 1. Row 3003 is therefore song 3004 with the ids 4004 and 53004.
    for (int no = 1; no <= kCount; ++no) {
        auto song = SongPtr::create();
        song->id = 1000 + no;
        song->no = no;
        song->name = QStringLiteral("歌%1").arg(no);
        book->songs << song;
    }
    // Declared before the controller, whose callback writes into it, so that it is destroyed after
    // the controller.
    QList<qint64> opened;
    LrcTaskListController controller;
    controller.setService(
        {[](QString path, qint64) -> QCoro::Task<RequestResult<QList<LrcTaskItem>>> {
             QList<LrcTaskItem> items;
             const bool edited = path == QLatin1String("/lrc/done");
             if (path == QLatin1String("/lrc/todo") || edited) {
                 // The edited list starts at 2 and steps by 2, giving 2,500 even numbers. The list
                 // still to do holds all 5,000.
                 for (int no = edited ? 2 : 1; no <= kCount; no += edited ? 2 : 1) {
                     LrcTaskItem item;
                     item.musicId = 50000 + no;
                     item.imageId = 1000 + no;
                     item.singer = QStringLiteral("示例合唱团");
                     item.size = no;
                     items << item;
                 }
             }
             co_return RequestResult<QList<LrcTaskItem>>::ok(items);
         },
         [](QString) -> QCoro::Task<RequestResult<bool>> { co_return RequestResult<bool>::ok(true); },
         [](SongBookPtr) -> QCoro::Task<> { co_return; },
         [&opened](qint64 musicId, const SongPtr&) { opened << musicId; }});
    LyricsTaskPanel panel(&controller, {});
    panel.resize(900, 700);
    panel.show();
    // Row positions and the scroll range depend on the laid-out size, so the window has to be on
    // screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QCoro::waitFor(controller.loadLrcTasks(book));
    RecordListView* rows = panel.list();
    QCOMPARE(RecordListRows::texts(rows).size(), kCount);
    // The model holds all 5,000 rows, but fewer than 15 may be shown at once.
    QVERIFY(RecordListRows::shownRows(rows).size() < 15);
    // Loading opens the first task by itself, and exactly once.
    QCOMPARE(opened, QList<qint64>{50001});

    // The scroll range may only be updated in a later turn of the event loop, so this polls
    // instead of checking once.
    QTRY_VERIFY(rows->verticalScrollBar()->maximum() > 0);
    // The bar counts in pixels and rows have one fixed height, so this value puts row 3000 at the
    // top.
    rows->verticalScrollBar()->setValue(LyricsTaskPanel::kRowHeight * 3000);
    QCoreApplication::processEvents();
    const int scroll = rows->verticalScrollBar()->value();
    QCOMPARE(RecordListRows::shownRows(rows).constFirst(), 3000);
    // The spies start after the load and the scrolling, so they count only what the tap causes.
    QSignalSpy resets(rows->model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(rows->model(), &QAbstractItemModel::dataChanged);
    // Row 3003 is the fourth one in view, so tapping it gives no reason to scroll.
    QVERIFY(RecordListRows::tap(rows, 3003));
    QCOMPARE(opened.constLast(), qint64(53004));
    QCOMPARE(controller.songNotifier()->currentSong()->id, qint64(4004));
    QCOMPARE(rows->verticalScrollBar()->value(), scroll);
    QCOMPARE(resets.count(), 0);
    // Two rows change their font: 3003 gains the bold and row 0 loses it. A model reset would also
    // show the right fonts but lose the cheap update.
    QCOMPARE(changes.count(), 2);
    QVERIFY(rows->model()->index(3003, 0).data(Qt::FontRole).value<QFont>().bold());
    QVERIFY(!rows->model()->index(0, 0).data(Qt::FontRole).value<QFont>().bold());

    // The edited list holds song 3004 too: it stays the picked one there.
    panel.tabButtons().at(1)->click();
    QCOMPARE(RecordListRows::texts(rows).size(), kCount / 2);
    QCOMPARE(controller.currentItem()->musicId, qint64(53004));
    // With even numbers only, row 1501 is song (1501 + 1) * 2 = 3004.
    QVERIFY(rows->model()->index(1501, 0).data(Qt::FontRole).value<QFont>().bold());
    // 4999 is odd and so not in the edited list. The empty result must neither drop the current
    // task nor open another one.
    panel.searchField()->setText(QStringLiteral("4999"));
    QCOMPARE(RecordListRows::texts(rows).size(), 0);
    QCOMPARE(opened.constLast(), qint64(53004));
    panel.searchField()->setText(QStringLiteral("300"));
    // The search matches any part of the number, and rows keep their list order. Odd matches such
    // as 3001 are absent because the edited tab is still the one shown.
    QCOMPARE(
        RecordListRows::texts(rows),
        (QStringList{
            QStringLiteral("300 歌300\n示例合唱团 300"), QStringLiteral("1300 歌1300\n示例合唱团 1300"),
            QStringLiteral("2300 歌2300\n示例合唱团 2300"), QStringLiteral("3000 歌3000\n示例合唱团 3000"),
            QStringLiteral("3002 歌3002\n示例合唱团 3002"), QStringLiteral("3004 歌3004\n示例合唱团 3004"),
            QStringLiteral("3006 歌3006\n示例合唱团 3006"), QStringLiteral("3008 歌3008\n示例合唱团 3008"),
            QStringLiteral("3300 歌3300\n示例合唱团 3300"), QStringLiteral("4300 歌4300\n示例合唱团 4300")}));
    QCOMPARE(controller.currentItem()->musicId, qint64(53004));
    // The pick is found again by its task and not by its row: song 3004 is now the sixth match.
    QVERIFY(rows->model()->index(5, 0).data(Qt::FontRole).value<QFont>().bold());
}

void LyricPanelsTest::editorShowsTitleCreditAndTheAuditorsButton()
{
    LyricInfoController controller(nullptr);
    // The service lambda reads this variable by reference, so changing it later changes the answer
    // without setting a new service.
    bool auditor = false;
    controller.setService(
        {[](qint64 id) -> QCoro::Task<RequestResult<std::optional<LyricInfo>>> {
             LyricInfo info;
             info.musicId = id;
             // The lyrics and the editor name below contain markup, which would vanish from the
             // display if a widget took it for rich text.
             info.content = QStringLiteral("[00:04.00]<b>一</b>");
             info.editor = QStringLiteral("<i>甲</i>");
             co_return RequestResult<std::optional<LyricInfo>>::ok(info);
         },
         [&](QString) -> QCoro::Task<RequestResult<bool>> { co_return RequestResult<bool>::ok(auditor); },
         {},
         {},
         {}});
    LyricPanel panel(&controller, {});
    panel.resize(320, 600);
    panel.show();
    auto score = SongPtr::create();
    score->name = QStringLiteral("溪水如溪流");
    QCoro::waitFor(controller.loadLyricInfo(51003, score));
    // The expected title ends with a space after the song name, and the comparison is exact.
    QCOMPARE(panel.titleLabel()->text(), QStringLiteral("溪水如溪流 "));
    // Names and lyrics are shown as plain text.
    QCOMPARE(panel.creditLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(panel.creditLabel()->text(), QStringLiteral("编辑：<i>甲</i>"));
    // isHidden() tells whether the button itself was hidden, while isVisible() would also depend
    // on its parents.
    QVERIFY(panel.checkButton()->isHidden());
    auditor = true;
    // The controller learns of the new answer only by asking again, and the button follows without
    // another load of the lyrics.
    QCoro::waitFor(controller.refreshAuditorFlag());
    QVERIFY(!panel.checkButton()->isHidden());
    QCOMPARE(panel.addTagButton()->toolTip(), QStringLiteral("添加时间标签"));
    QCOMPARE(panel.nextTagButton()->toolTip(), QStringLiteral("播放下个时间标签"));
}

void LyricPanelsTest::aLongLrcReachesTheUploadWhole()
{
    QStringList lines;
    // One line per second, with minutes and seconds padded to two digits: i = 1499 gives
    // [24:59.00]第1500行.
    for (int i = 0; i < 1500; ++i)
        lines << QStringLiteral("[%1:%2.00]第%3行")
                     .arg(i / 60, 2, 10, QLatin1Char('0'))
                     .arg(i % 60, 2, 10, QLatin1Char('0'))
                     .arg(i + 1);
    // join() puts newlines only between lines, so there are 1,499 of them and no empty line at the
    // end.
    const QString lrc = lines.join(QLatin1Char('\n'));
    QStringList uploads;
    LyricInfoController controller(nullptr);
    controller.setService(
        {[&](qint64 id) -> QCoro::Task<RequestResult<std::optional<LyricInfo>>> {
             LyricInfo info;
             info.musicId = id;
             info.content = lrc;
             co_return RequestResult<std::optional<LyricInfo>>::ok(info);
         },
         [](QString) -> QCoro::Task<RequestResult<bool>> { co_return RequestResult<bool>::ok(false); },
         [&](QString, qint64 id, QString text) -> QCoro::Task<RequestResult<QString>> {
             // The text is filled in last, so nothing inside it can be taken for a placeholder.
             uploads << QStringLiteral("%1 %2").arg(id).arg(text);
             co_return RequestResult<QString>::ok(QString());
         },
         {},
         []() { return true; }});
    LyricPanel panel(&controller, {});
    panel.resize(320, 600);
    panel.show();
    QCoro::waitFor(controller.loadLyricInfo(51003, SongPtr::create()));
    // The field is looked up by its object name, which must stay the same for this test to find
    // it.
    auto* field = panel.findChild<QPlainTextEdit*>(QStringLiteral("lrcText"));
    QVERIFY(field);
    QCOMPARE(field->blockCount(), 1500);
    // The trip through the editor widget must return the text character for character.
    QCOMPARE(controller.text(), lrc);
    panel.uploadButton()->click();
    // The click only starts the upload, so the list is polled. It must hold a single entry with
    // the music id and the complete text.
    QTRY_COMPARE(uploads, QStringList{QStringLiteral("51003 ") + lrc});
}

QTEST_MAIN(LyricPanelsTest)
#include "tst_lyric_panels.moc"
