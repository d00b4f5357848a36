#include "app/core/registry.h"
#include "app/library/browse_history_controller.h"
#include "app/library/history_score_opener.h"
#include "app/library/ui/browse_history_panel.h"
#include "app/widgets/record_list_view.h"
#include "tests/library/library_test_support.h"
#include "tests/support/record_list_rows.h"
#include "tests/support/test_environment.h"

#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {
SongPtr viewed(qint64 no, const QString& bookName = QStringLiteral("赞美诗"))
{
    auto song = SongPtr::create();
    song->id = 10000 + no;
    song->no = no;
    song->name = QStringLiteral("歌%1").arg(no);
    song->bookName = bookName;
    return song;
}

struct RecordedOpener : HistoryScoreOpener
{
    void openHistoryEntry(const HistoryEntry& entry) override { opened.append(entry); }
    QList<HistoryEntry> opened;
};
} // namespace

// The history panel "浏览记录" through its painted list, at the size a long day of viewing gives.
class BrowseHistoryPanelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void fiveThousandViewsKeepTheRowsInSightThroughATapAndANewView();

private:
    std::unique_ptr<TestEnvironment> m_env;
};

void BrowseHistoryPanelTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_env->loadPrefs();
    QVERIFY(LibraryTest::makePersonal());
}

void BrowseHistoryPanelTest::cleanup()
{
    m_env.reset();
}

// Five thousand scores viewed in one run: every one is listed, newest first, and only a screen of
// rows is painted. A tap deep in the list opens that entry; when its score shows, the entry goes
// to the front and the rows in sight stay where they were; so do they for a score viewed anew.
void BrowseHistoryPanelTest::fiveThousandViewsKeepTheRowsInSightThroughATapAndANewView()
{
    auto opener = std::make_shared<RecordedOpener>();
    Registry::serve<HistoryScoreOpener>(opener);
    BrowseHistoryController history;
    constexpr int kCount = 5000;
    for (int no = 1; no <= kCount; ++no)
        history.recordHistory(viewed(no));
    BrowseHistoryPanel panel(&history, {});
    panel.resize(320, 700);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    RecordListView* rows = panel.historyRows();
    const QStringList texts = RecordListRows::texts(rows);
    QCOMPARE(texts.size(), kCount);
    QVERIFY(texts.at(0).startsWith(QStringLiteral("5000 歌5000\n赞美诗 ")));
    QVERIFY(texts.at(kCount - 1).startsWith(QStringLiteral("1 歌1\n")));
    QVERIFY(RecordListRows::shownRows(rows).size() < 16);

    QTRY_VERIFY(rows->verticalScrollBar()->maximum() > 0);
    rows->verticalScrollBar()->setValue(BrowseHistoryPanel::kRowHeight * 2500);
    QCoreApplication::processEvents();
    const QList<int> shown = RecordListRows::shownRows(rows);
    QCOMPARE(shown.constFirst(), 2500);
    const auto shownTexts = [&]() {
        QStringList out;
        const QStringList all = RecordListRows::texts(rows);
        for (int row : RecordListRows::shownRows(rows))
            out.append(all.at(row).section(QLatin1Char('\n'), 0, 0));
        return out;
    };
    const QStringList before = shownTexts();

    QSignalSpy resets(rows->model(), &QAbstractItemModel::modelReset);
    QVERIFY(RecordListRows::tap(rows, 2504));
    QCOMPARE(opener->opened.size(), 1);
    QCOMPARE(opener->opened.constFirst().no, qint64(2496));
    // The viewer shows the score and records it: its entry leaves its row for the front.
    history.recordHistory(viewed(2496));
    QCoreApplication::processEvents();
    QCOMPARE(RecordListRows::texts(rows).size(), kCount);
    QVERIFY(RecordListRows::texts(rows).at(0).startsWith(QStringLiteral("2496 歌2496\n")));
    QStringList expected = before;
    expected.removeAll(QStringLiteral("2496 歌2496"));
    QCOMPARE(shownTexts().mid(0, expected.size() - 1), expected.mid(0, expected.size() - 1));

    const QStringList beforeNew = shownTexts();
    history.recordHistory(viewed(9001, QStringLiteral("新歌")));
    QCoreApplication::processEvents();
    QCOMPARE(RecordListRows::texts(rows).size(), kCount + 1);
    QCOMPARE(shownTexts(), beforeNew);
    QCOMPARE(resets.count(), 0);

    panel.clearAll();
    QCOMPARE(panel.rowCount(), 0);
}

QTEST_MAIN(BrowseHistoryPanelTest)
#include "tst_browse_history_panel.moc"
