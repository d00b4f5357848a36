#include "app/library/model/song.h"
#include "app/library/model/song_book.h"
#include "app/library/song_notifier.h"
#include "app/songs/lrc_task_list_controller.h"
#include "app/songs/lyric_info_controller.h"
#include "app/songs/ui/lyric_panel.h"
#include "app/songs/ui/lyrics_task_panel.h"
#include "tests/support/test_environment.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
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

private:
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
    controller.setService(
        {[](QString path, qint64) -> QCoro::Task<RequestResult<QList<LrcTaskItem>>> {
             QList<LrcTaskItem> items;
             if (path == QLatin1String("/lrc/todo")) {
                 for (qint64 id : {1003, 1012}) {
                     LrcTaskItem item;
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
    QCOMPARE(panel.list()->count(), 2);
    QCOMPARE(panel.list()->item(1)->text(), QStringLiteral("附12a 歌12\n示例合唱团 2048"));
    QVERIFY(panel.list()->item(0)->font().bold());
    QVERIFY(!panel.list()->item(1)->font().bold());
    QTest::mouseClick(panel.list()->viewport(), Qt::LeftButton, {},
                      panel.list()->visualItemRect(panel.list()->item(1)).center());
    QCOMPARE(controller.currentItem()->musicId, qint64(51012));
    QVERIFY(panel.list()->item(1)->font().bold());
    QCOMPARE(controller.songNotifier()->currentSong()->id, qint64(1012));
}

void LyricPanelsTest::editorShowsTitleCreditAndTheAuditorsButton()
{
    LyricInfoController controller(nullptr);
    bool auditor = false;
    controller.setService(
        {[](qint64 id) -> QCoro::Task<RequestResult<std::optional<LyricInfo>>> {
             LyricInfo info;
             info.musicId = id;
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
    QCOMPARE(panel.titleLabel()->text(), QStringLiteral("溪水如溪流 "));
    // Names and lyrics are shown as plain text.
    QCOMPARE(panel.creditLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(panel.creditLabel()->text(), QStringLiteral("编辑：<i>甲</i>"));
    QVERIFY(panel.checkButton()->isHidden());
    auditor = true;
    QCoro::waitFor(controller.refreshAuditorFlag());
    QVERIFY(!panel.checkButton()->isHidden());
    QCOMPARE(panel.addTagButton()->toolTip(), QStringLiteral("添加时间标签"));
    QCOMPARE(panel.nextTagButton()->toolTip(), QStringLiteral("播放下个时间标签"));
}

QTEST_MAIN(LyricPanelsTest)
#include "tst_lyric_panels.moc"
