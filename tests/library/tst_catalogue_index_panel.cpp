/*
 * Drives the real catalogue panel over a book of 10,000 scores, mostly by clicks, and compares the
 * lists with the controller's state. Before each test and each data row, init() fills the shared
 * book list, starts a controller on that book and shows a panel on top of it; cleanup() takes
 * these down in reverse. The callback given to the panel gathers opened scores in m_opened, so a
 * test can tell a tap that opens a score from one that does nothing.
 */
#include "app/core/preference_keys.h"
#include "app/core/theme_colors.h"
#include "app/library/catalogue_index.h"
#include "app/library/catalogue_index_controller.h"
#include "app/library/song_book_list.h"
#include "app/library/ui/catalogue_index_panel.h"
#include "app/viewer/ui/score_row_delegate.h"
#include "app/widgets/record_list_view.h"
#include "tests/library/library_test_support.h"
#include "tests/support/record_list_rows.h"
#include "tests/support/test_environment.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {
constexpr int kScores = 10000;
const QString kCategories = QStringLiteral("赞美,感恩,祷告");

// A book of 10,000 scores over 20 stroke counts, 26 letters and three categories; every
// seventh title holds 恩.
SongBookPtr bigBook()
{
    // Numbers start at 1, so songs.at(row) has the number row + 1. Score 1 is 平安1 with 2 strokes,
    // letter B and category 感恩, and the tests count on these remainders.
    auto book = LibraryTest::book(1, QStringLiteral("晨星"), 0, 1, false);
    book->categorys = QStringLiteral("诗歌|") + kCategories;
    const QStringList categories = kCategories.split(QLatin1Char(','));
    for (int i = 1; i <= kScores; ++i) {
        auto score = SongPtr::create();
        score->id = 100000 + i;
        score->bookId = 1;
        score->no = i;
        score->name = (i % 7 == 0 ? QStringLiteral("恩典") : QStringLiteral("平安")) + QString::number(i);
        score->numberOfStrokes = i % 20 + 1;
        score->firstLetter = QChar(u'A' + i % 26);
        score->category = categories.at(i % 3);
        score->bookName = book->name;
        book->songs.append(score);
    }
    book->songsLoadedAt = 1;
    return book;
}

// Pages that are not in front may hold buttons with the same object name, as the stroke and letter
// strips both use indexLabel. Hidden ones are passed over, and null comes back if none fits, so
// callers check before clicking.
QPushButton* visibleButton(QWidget* parent, const QString& objectName, const QString& text)
{
    for (QPushButton* button : parent->findChildren<QPushButton*>(objectName)) {
        if (button->isVisible() && button->text() == text)
            return button;
    }
    return nullptr;
}

// A score row holds number, title and category parted by line breaks; a heading row holds just its
// label.
QString rowText(RecordListView* list, int row)
{
    return list->model()->index(row, 0).data().toString();
}
} // namespace

// The catalogue index "目录" of a 10,000-score book on the real panel: what shows, what a tap
// opens, where the index strip and the category chooser jump to.
class CatalogueIndexPanelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void aScreenOfScoresShowsAndATapOpensItsScore();
    void aJumpPutsTheGroupHeadingAtTheTop_data();
    void aJumpPutsTheGroupHeadingAtTheTop();
    void theKeywordNarrowsTheNumbersAndClearingBringsThemBack();

private:
    // The panel is given a bare pointer to the controller, so m_controller must outlive m_panel.
    std::unique_ptr<TestEnvironment> m_env;
    SongBookPtr m_book;
    std::unique_ptr<CatalogueIndexController> m_controller;
    std::unique_ptr<CatalogueIndexPanel> m_panel;
    QList<SongPtr> m_opened;
};

void CatalogueIndexPanelTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_env->loadPrefs();
    m_book = bigBook();
    // The list and the preference are both set before start(), so the controller finds its book at
    // once.
    bookList() = {m_book};
    PrefKeys::BookName.set(m_book->name);
    m_controller = std::make_unique<CatalogueIndexController>();
    m_controller->start();
    // One test object serves all tests and data rows, so scores opened by an earlier run would
    // still be here.
    m_opened.clear();
    m_panel = std::make_unique<CatalogueIndexPanel>(
        m_controller.get(), []() {}, [this](const SongPtr& score) { m_opened.append(score); });
    m_panel->resize(320, 640);
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
}

// The panel goes before the controller it points to. The book list is shared and outlives the
// test, so it is emptied by hand.
void CatalogueIndexPanelTest::cleanup()
{
    m_panel.reset();
    m_controller.reset();
    bookList().clear();
    m_book.reset();
    m_env.reset();
}

void CatalogueIndexPanelTest::aScreenOfScoresShowsAndATapOpensItsScore()
{
    RecordListView* numbers = m_panel->tabList(0);
    QCOMPARE(numbers->objectName(), QStringLiteral("catalogueNumbers"));
    QCOMPARE(numbers->model()->rowCount(), kScores);
    QCOMPARE(rowText(numbers, 0), QStringLiteral("1\n平安1\n感恩"));
    auto* delegate = qobject_cast<ScoreRowDelegate*>(numbers->itemDelegate());
    QVERIFY(delegate);
    // Painting can come after the window is exposed, so this waits for the first painted row.
    // Otherwise the upper bound below would hold trivially at zero.
    QTRY_VERIFY(delegate->checkedScores() > 0);
    const int shown = int(RecordListRows::shownRows(numbers).size());
    // The delegate may look into no more scores than there are rows in sight. Checking all 10,000
    // would make opening the panel slow.
    QVERIFY2(delegate->checkedScores() <= shown,
             qPrintable(QStringLiteral("%1 checked, %2 shown").arg(delegate->checkedScores()).arg(shown)));
    // The number tab has no headings, so its content is exactly the row count times the row
    // height.
    QCOMPARE(numbers->verticalScrollBar()->maximum(),
             kScores * CatalogueIndex::kRowHeight - numbers->viewport()->height());

    // A tap deep down opens that score, marks it in every index and leaves the list in place.
    QVERIFY(RecordListRows::tap(numbers, 7000));
    const int scrolled = numbers->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    QCOMPARE(m_opened.size(), 1);
    // Row 7000 counts from zero, so this is the score numbered 7001.
    QCOMPARE(m_opened.constFirst(), m_book->songs.at(7000));
    QCOMPARE(m_controller->selectedScore(), m_book->songs.at(7000));
    // Lets any queued update run first, so a list that jumps back late is caught as well.
    QCoreApplication::processEvents();
    QCOMPARE(numbers->verticalScrollBar()->value(), scrolled);
    // The line in the theme colour lies under the tapped row alone.
    const QImage painted = numbers->viewport()->grab().toImage();
    // Samples the middle of the row. The row above and the pixel just over the line must differ
    // from the theme colour, which proves the line is one pixel high and belongs to this row.
    const int x = numbers->viewport()->width() / 2;
    QCOMPARE(painted.pixelColor(x, numbers->rowRect(7000).bottom()), themePrimaryColor());
    QVERIFY(painted.pixelColor(x, numbers->rowRect(6999).bottom()) != themePrimaryColor());
    QVERIFY(painted.pixelColor(x, numbers->rowRect(7000).bottom() - 1) != themePrimaryColor());

    // A heading is no score: tapping it opens nothing.
    m_controller->showTab(1);
    RecordListView* strokes = m_panel->tabList(1);
    QVERIFY(QTest::qWaitForWindowExposed(strokes));
    // Row 0 is the heading of the first stroke group and has no score; row 1 is the first score
    // below it.
    QVERIFY(!m_panel->rowScore(1, 0));
    QVERIFY(RecordListRows::tap(strokes, 0));
    QCOMPARE(m_opened.size(), 1);
    QVERIFY(RecordListRows::tap(strokes, 1));
    QCOMPARE(m_opened.size(), 2);
    QCOMPARE(m_opened.constLast(), m_panel->rowScore(1, 1));
}

// The tab numbers follow the order of the tab labels. Label 5 has four groups of 500 scores above
// it, so its heading is row 4 + 2000 = 2004 and the jump must count headings as well as scores.
void CatalogueIndexPanelTest::aJumpPutsTheGroupHeadingAtTheTop_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("label");
    QTest::newRow("stroke strip") << 1 << QStringLiteral("5");
    QTest::newRow("letter strip") << 2 << QStringLiteral("M");
    QTest::newRow("category chooser") << 3 << QStringLiteral("感恩");
}

void CatalogueIndexPanelTest::aJumpPutsTheGroupHeadingAtTheTop()
{
    QFETCH(int, tab);
    QFETCH(QString, label);
    QPushButton* tabButton =
        visibleButton(m_panel.get(), QStringLiteral("indexTab"), m_controller->tabLabels().at(tab));
    QVERIFY(tabButton);
    QTest::mouseClick(tabButton, Qt::LeftButton);
    QCOMPARE(m_controller->shownTab(), tab);
    RecordListView* list = m_panel->tabList(tab);
    QVERIFY(QTest::qWaitForWindowExposed(list));
    // The groups of the chosen tab, from which labelOffset works out the expected scroll position.
    const QList<CatalogueGroup>& groups = tab == 1   ? m_controller->strokeGroups()
                                          : tab == 2 ? m_controller->pinyinGroups()
                                                     : m_controller->categoryGroups();
    if (tab == 3) {
        // The round button stands at the page's bottom right and the chooser covers the page,
        // placed when the page is first laid out, not only after a window resize.
        QPushButton* button =
            visibleButton(m_panel.get(), QStringLiteral("categoryButton"), QStringLiteral("类别"));
        QVERIFY(button);
        const QRect page = button->parentWidget()->rect();
        // Both corners are the last pixel inside their rectangle, so the margin is 16 pixels on
        // each side.
        QCOMPARE(button->geometry().bottomRight(), page.bottomRight() - QPoint(16, 16));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(m_panel->categoryChooser()->isVisible());
        // The geometry is relative to the parent and page starts at 0,0, so equality means the
        // chooser covers the page from its corner.
        QCOMPARE(m_panel->categoryChooser()->geometry(), page);
        QPushButton* name = visibleButton(m_panel.get(), QStringLiteral("categoryName"), label);
        QVERIFY(name);
        QTest::mouseClick(name, Qt::LeftButton);
        // Picking a name must also close the chooser, or it would go on covering the list it has
        // just moved.
        QVERIFY(!m_panel->categoryChooser()->isVisible());
    } else {
        QPushButton* strip = visibleButton(m_panel.get(), QStringLiteral("indexLabel"), label);
        QVERIFY(strip);
        QTest::mouseClick(strip, Qt::LeftButton);
    }
    QCOMPARE(list->verticalScrollBar()->value(), CatalogueIndex::labelOffset(groups, label));
    QCoreApplication::processEvents();
    const int top = RecordListRows::shownRows(list).constFirst();
    QCOMPARE(rowText(list, top), label);
    // A top of 0 means the heading is flush with the edge. Being the first row in sight would not
    // be enough, as that row may be partly scrolled off.
    QCOMPARE(list->rowRect(top).top(), 0);
    const SongPtr first = m_panel->rowScore(tab, top + 1);
    QVERIFY(first);
    // The row under the heading must show the score that the panel would open for it, so text and
    // score lookup agree on the row.
    QVERIFY(rowText(list, top + 1).startsWith(ScoreRowDelegate::numberText(*first) + QLatin1Char('\n')));
}

void CatalogueIndexPanelTest::theKeywordNarrowsTheNumbersAndClearingBringsThemBack()
{
    RecordListView* numbers = m_panel->tabList(0);
    // Typed one character after the other, as an input method hands them over.
    m_panel->keywordField()->insert(QStringLiteral("恩"));
    m_panel->keywordField()->insert(QStringLiteral("典"));
    // Every seventh title holds 恩典, so 10000 / 7 gives 1428 rows after integer division. The
    // filter is delayed, hence the wait.
    QVERIFY(waitUntil([&]() { return numbers->model()->rowCount() == kScores / 7; }));
    const QStringList texts = RecordListRows::texts(numbers);
    QVERIFY(std::all_of(texts.cbegin(), texts.cend(), [](const QString& text) {
        return text.section(QLatin1Char('\n'), 1, 1).startsWith(QStringLiteral("恩典"));
    }));
    // A narrowed list must start at its first match.
    QCOMPARE(RecordListRows::shownRows(numbers).constFirst(), 0);
    m_panel->keywordField()->clear();
    QVERIFY(waitUntil([&]() { return numbers->model()->rowCount() == kScores; }));
    // Row 6 is score 7 again, so the full list is back in its old order and not merely at its old
    // length.
    QCOMPARE(rowText(numbers, 6).section(QLatin1Char('\n'), 1, 1), QStringLiteral("恩典7"));
}

// Real widgets are shown and clicked, so this needs a full QApplication.
QTEST_MAIN(CatalogueIndexPanelTest)
#include "tst_catalogue_index_panel.moc"
