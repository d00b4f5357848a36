/*
 * Drives a DownloadPanel over a DownloadController with made-up books and no service, and checks
 * what the rows, the search field and the select-all button do to the shared choices. Each test
 * builds its own controller and panel; init() supplies a new environment and a recorder for
 * toasts. Taps and typing go in through the widgets, and the results are read both from the panel
 * and from the controller's books, so a view that disagrees with its data shows up.
 */
#include "app/core/app_environment.h"
#include "app/transfer/download_controller.h"
#include "app/transfer/ui/download_panel.h"
#include "app/widgets/label_button.h"
#include "app/widgets/record_list_view.h"
#include "tests/support/painted_rows.h"
#include "tests/support/record_list_rows.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/test_environment.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
// After the name come the sizes for accompaniment, song and score, and an empty size means the
// kind is not offered. The first book offers all three. The second and third hold the same two
// words in opposite order, which lets the search rows tell a substring from a set of words.
QList<DownloadBook> sampleBooks()
{
    return {
        DownloadBook{QStringLiteral("晨星诗歌"), QStringLiteral("8.1M"), QStringLiteral("12.5M"),
                     QStringLiteral("30M")},
        DownloadBook{QStringLiteral("晨星 短歌"), QString(), QString(), QStringLiteral("2M")},
        DownloadBook{QStringLiteral("短歌 晨星"), QStringLiteral("1M"), QString(), QStringLiteral("3M")},
        DownloadBook{QStringLiteral("赞美诗"), QString(), QStringLiteral("4M"), QStringLiteral("5M")},
    };
}

QStringList shownNames(const DownloadPanel& panel)
{
    return RecordListRows::texts(panel.list());
}

// Labels come in display order and cover offered kinds, so an index here is a place in the row and
// not a fixed kind.
QStringList optionLabels(const DownloadPanel& panel, int row)
{
    QStringList labels;
    for (const auto& option : panel.choiceOptions(row))
        labels << option.text;
    return labels;
}

QList<bool> optionStates(const DownloadPanel& panel, int row)
{
    QList<bool> states;
    for (const auto& option : panel.choiceOptions(row))
        states << option.checked;
    return states;
}
} // namespace

class DownloadPanelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void rowsShowOnlyOfferedKinds();
    void searchAppliesTheLastTextAsOneSubstring_data();
    void searchAppliesTheLastTextAsOneSubstring();
    void selectAllCoversHiddenBooks();
    void offlineLeavesThePageEmpty();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<RecordedToasts> m_toasts;
};

void DownloadPanelTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_toasts = std::make_unique<RecordedToasts>();
}

void DownloadPanelTest::cleanup()
{
    // The recorder goes before the environment in which it was made.
    m_toasts.reset();
    m_env.reset();
}

void DownloadPanelTest::rowsShowOnlyOfferedKinds()
{
    DownloadController controller;
    controller.setBooks(sampleBooks());
    DownloadPanel panel(&controller, {});
    QCOMPARE(panel.rowCount(), 4);
    // The row turns the order of the fields round: score 30M, song 12.5M, accompaniment 8.1M.
    QCOMPARE(optionLabels(panel, 0), (QStringList{QStringLiteral("歌谱(30M)"), QStringLiteral("歌曲(12.5M)"),
                                                  QStringLiteral("伴奏(8.1M)")}));
    QCOMPARE(optionLabels(panel, 1), QStringList{QStringLiteral("歌谱(2M)")});
    QCOMPARE(optionLabels(panel, 2), (QStringList{QStringLiteral("歌谱(3M)"), QStringLiteral("伴奏(1M)")}));
    QCOMPARE(optionLabels(panel, 3), (QStringList{QStringLiteral("歌谱(5M)"), QStringLiteral("歌曲(4M)")}));

    // A tap on one option switches that kind of that book only.
    panel.resize(320, 500);
    panel.show();
    // The tap below needs rows that are laid out on a shown window.
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Option 1 of this row is the accompaniment, because the third book offers no song.
    QVERIFY(RecordListRows::tap(panel.list(), 2, panel.choiceOptions(2).at(1).box.center()));
    const auto book = controller.allBooks().at(2);
    // The choice has to reach the controller's book, and then show in the row's own states.
    QVERIFY(book->accompaniments && !book->scores && !book->songs);
    QCOMPARE(optionStates(panel, 2), (QList<bool>{false, true}));
    QVERIFY(!controller.allBooks().at(0)->accompaniments);

    auto* start = panel.findChild<LabelButton*>(QStringLiteral("startStopDownload"));
    QCOMPARE(start->button()->text(), QStringLiteral("开始下载"));
    QCOMPARE(panel.findChild<QLineEdit*>()->placeholderText(), QStringLiteral("多个搜索词用空格隔开"));
}

void DownloadPanelTest::searchAppliesTheLastTextAsOneSubstring_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("shown");
    const QStringList all{QStringLiteral("晨星诗歌"), QStringLiteral("晨星 短歌"),
                          QStringLiteral("短歌 晨星"), QStringLiteral("赞美诗")};
    // The typed list is entered as a burst; the shown list is what must remain once the wait is
    // over.
    QTest::newRow("one word") << QStringList{QStringLiteral("诗")}
                              << QStringList{QStringLiteral("晨星诗歌"), QStringLiteral("赞美诗")};
    // Matching word by word would also show "短歌 晨星", which holds both pieces but not in this
    // order.
    QTest::newRow("a blank inside stays one text")
        << QStringList{QStringLiteral("晨星 短")} << QStringList{QStringLiteral("晨星 短歌")};
    // No name contains this text as it stands. Matching either word would show all four books.
    QTest::newRow("words are not matched one by one")
        << QStringList{QStringLiteral("短歌 诗")} << QStringList();
    QTest::newRow("only the last of a burst")
        << QStringList{QStringLiteral("赞"), QStringLiteral("晨星")}
        << QStringList{QStringLiteral("晨星诗歌"), QStringLiteral("晨星 短歌"), QStringLiteral("短歌 晨星")};
    // The empty text goes through the same wait and ends with every book shown.
    QTest::newRow("cleared again") << QStringList{QStringLiteral("赞"), QString()} << all;
}

void DownloadPanelTest::searchAppliesTheLastTextAsOneSubstring()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, shown);
    DownloadController controller;
    controller.setBooks(sampleBooks());
    DownloadPanel panel(&controller, {});
    auto* field = panel.findChild<QLineEdit*>(QStringLiteral("downloadSearch"));
    // Counted from after setBooks() and the making of the panel, so rebuilds from the setup do not
    // enter into it.
    int rebuilt = 0;
    connect(&controller, &DownloadController::shownBooksChanged, this, [&]() { ++rebuilt; });
    // The keys come back to back, the event loop never turning between them: each starts the
    // wait again and nothing is filtered before 500 ms have passed without a change.
    for (const QString& text : typed) {
        field->setText(text);
        QVERIFY(controller.searchTimer()->isActive());
    }
    QCOMPARE(controller.searchTimer()->interval(), DownloadController::kSearchDelayMs);
    // The timer has been started but cannot fire before the event loop turns.
    QCOMPARE(rebuilt, 0);
    QVERIFY(waitUntil([&]() { return rebuilt > 0; }, 2000));
    // Longer than the delay, so a second rebuild left over from an earlier text of the burst would
    // be caught by the count.
    QTest::qWait(600);
    QCOMPARE(rebuilt, 1);
    QCOMPARE(shownNames(panel), shown);
    QCOMPARE(controller.filterText(), typed.last());
}

void DownloadPanelTest::selectAllCoversHiddenBooks()
{
    DownloadController controller;
    controller.setBooks(sampleBooks());
    DownloadPanel panel(&controller, {});
    panel.findChild<QLineEdit*>(QStringLiteral("downloadSearch"))->setText(QStringLiteral("赞美"));
    // The filter takes effect after the search delay; from here row 0 is "赞美诗".
    QVERIFY(waitUntil([&]() { return panel.rowCount() == 1; }, 2000));

    auto* selectAll = panel.findChild<QPushButton*>(QStringLiteral("selectAll"));
    QCOMPARE(selectAll->text(), QStringLiteral("全选"));
    QTest::mouseClick(selectAll, Qt::LeftButton);
    QCOMPARE(selectAll->text(), QStringLiteral("全不选"));
    // The warning comes with choosing all. The later click that clears the choices must not add
    // another.
    QCOMPARE(m_toasts->texts(), QStringList{QStringLiteral("下载内容多，点击下载会有一段时间无响应。")});
    // Two states, since this book offers a score and a song but no accompaniment.
    QCOMPARE(optionStates(panel, 0), (QList<bool>{true, true}));
    // Books the filter hides are chosen too, each only in the kinds it offers.
    const auto books = controller.allBooks();
    QVERIFY(books.at(0)->scores && books.at(0)->songs && books.at(0)->accompaniments);
    QVERIFY(books.at(1)->scores && !books.at(1)->songs && !books.at(1)->accompaniments);
    QVERIFY(books.at(2)->scores && !books.at(2)->songs && books.at(2)->accompaniments);

    QTest::mouseClick(selectAll, Qt::LeftButton);
    QCOMPARE(selectAll->text(), QStringLiteral("全选"));
    QCOMPARE(m_toasts->texts().size(), 1);
    // The list holds pointers to the controller's books, so the copy taken before the second click
    // shows the state after it.
    for (const auto& book : books)
        QVERIFY(!book->scores && !book->songs && !book->accompaniments);
    QCOMPARE(optionStates(panel, 0), (QList<bool>{false, false}));
}

void DownloadPanelTest::offlineLeavesThePageEmpty()
{
    // Has to be set before start(), which looks at the connection.
    AppEnvironment::currentConnectivity = {ConnectivityKind::none};
    DownloadController controller;
    controller.start();
    // No event loop turns between start() and this check, so the offline answer must come at once.
    QCOMPARE(m_toasts->texts(), QStringList{QStringLiteral("未联网")});
    QVERIFY(!controller.loading());
    QVERIFY(controller.allBooks().isEmpty());
    // The list is asked for once per run only.
    QCoro::waitFor(controller.loadDownloadList());
    // The second request adds no toast, although the first one brought no books.
    QCOMPARE(m_toasts->texts().size(), 1);
}

// Supplies main() with a QApplication, which the widgets need. The moc include after it is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(DownloadPanelTest)
#include "tst_download_panel.moc"
