/*
 * Drives the search panel with key presses and mouse clicks against small databases written for
 * each test, and checks the rows, toasts, stored history and opened scores that follow. The set-up
 * runs in a fixed order: environment, failing service, databases, book list, controller, panel;
 * the teardown starts with the panel and ends with the environment. Most tests enter a term
 * through searchFor(), which waits until the controller has taken it over, and then wait on their
 * own for the rows they expect. Scores opened by a tap come back through the callback given to the
 * panel and gather in m_opened.
 */
#include "app/core/event_bus.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/library/search_panel_controller.h"
#include "app/library/song_book_list.h"
#include "app/library/song_book_store.h"
#include "app/library/ui/search_panel.h"
#include "app/library/ui/search_result_delegate.h"
#include "app/songs/model/music.h"
#include "app/songs/model/play_event.h"
#include "app/widgets/record_list_view.h"
#include "tests/library/library_test_support.h"
#include "tests/support/local_service_launcher.h"
#include "tests/support/record_list_rows.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/scripted_sheets.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_environment.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

namespace {
// Book 1 is followed; 201 has a song, 202 an accompaniment; 203 and 204 have stored words.
const char* const kCatalogue =
    "insert into Book(id,name,booktype,ts,oid,mt) values(1,'晨星',0,5,1,0),(2,'晚祷',0,5,2,0);"
    "insert into Image(id,bookid,n,key,no,mt,a,gid,bid,ts,fs,remark) values"
    "(201,1,'恩典一','恩典一',1,'',0,3,0,1,1,NULL),"
    "(202,2,'恩典二','恩典二',4,'',1,0,4,1,1,'合唱'),"
    "(203,1,'平安夜','平安夜',2,'',0,0,0,1,1,NULL),"
    "(204,2,'你的爱','你的爱',3,'',0,0,0,1,1,NULL);";
// Book 2 gets no row here, so it counts as not followed and its entry 202 is expected behind 201.
const char* const kPersonal = "insert into Book(BookId,IsFavorite,OrderIndex,ts) values(1,1,1,1);";
// Both texts hold 灯 but only 203 holds 灯光, so the shorter term finds two entries and the longer
// one finds one. No title contains either term, so a title search for them stays empty.
const char* const kWords = "insert into words(id,content) values(203,'灯光明亮照我心'),(204,'灯下静候');";
// 5,000 titles with 主 in book 1, each with an online song of the same id as the entry.
const char* const kManyHits = "insert into Image(id,bookid,n,key,no,mt,a,gid,bid,ts,fs,remark) "
                              "with recursive n(i) as (select 1 union all select i+1 from n where i<5000) "
                              "select 10000+i,1,'主恩'||i,'主恩'||i,i,'',0,10000+i,0,1,1,NULL from n;";

// Ids in display order, so a comparison with a list checks the order of the rows as well as their
// presence.
QList<qint64> shownIds(const SearchPanel& panel)
{
    QList<qint64> ids;
    for (int i = 0; i < panel.rowCount(); ++i)
        ids.append(panel.rowScore(i)->id);
    return ids;
}

// The lines of a row as it shows them: number, title, and the line below when it has one.
QStringList rowLines(const SearchPanel& panel, int row)
{
    // The text is asked of the model, not of the painted view, so rows scrolled out of sight can
    // be read too.
    const QAbstractItemModel* model = panel.resultList()->model();
    return model->index(row, 0).data().toString().split(QLatin1Char('\n'));
}

// Finds the first visible T below the panel, at whatever depth, whose text equals the given one
// exactly; null when there is none.
template <class T> T* child(QWidget& panel, const QString& text)
{
    // Buttons of a rebuilt layer may wait for their deletion: only the shown ones count.
    for (T* widget : panel.findChildren<T*>()) {
        if (widget->isVisible() && widget->text() == text)
            return widget;
    }
    return nullptr;
}
} // namespace

// The search panel "歌谱搜索" on real widgets over real database files: what a user types,
// ticks and taps, and what the rows show.
class SearchPanelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void titleSearchShowsRowsAndOpensOne();
    void filtersAndBookNarrowTheRows_data();
    void filtersAndBookNarrowTheRows();
    void lyricSearchUsesTheWords();
    void nothingFoundSaysSo();
    void historyRunsATermAndClears();
    void theLyricsButtonShowsTheWordsMarked();
    void fiveThousandHitsShowOneScreenAndKeepTheirPlace();

private:
    // Types the term and presses Enter, then waits for the rows.
    void searchFor(const QString& term);

    // Members are destroyed in reverse order of declaration, which is the order cleanup() follows
    // as well: panel first, environment last. Keep the two in step when adding a member.
    std::unique_ptr<TestEnvironment> m_env;
    std::optional<ServiceTestState> m_serviceState;
    std::unique_ptr<LocalServiceLauncher> m_service;
    std::unique_ptr<RecordedToasts> m_toasts;
    // Plain pointer to the controller that init() hands to the registry. cleanup() neither deletes
    // nor clears it, so use it only between the two.
    SearchPanelController* m_controller = nullptr;
    std::unique_ptr<SearchPanel> m_panel;
    // Scores given to the open callback, in the order of the taps. One test object serves all test
    // functions, so init() has to empty it.
    QList<SongPtr> m_opened;
};

void SearchPanelTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_env->loadPrefs();
    // The lyric search asks the service first; it fails here, so the stored words answer.
    m_serviceState.emplace();
    // The fault is set before the address goes into the preference, so a search that reads the
    // address there meets the failure from its first request on.
    m_service = std::make_unique<LocalServiceLauncher>();
    QString error;
    QVERIFY2(m_service->start(&error), qPrintable(error));
    QVERIFY(m_service->setFault(QStringLiteral("/image/search"), QStringLiteral("status:500")));
    PrefKeys::TestApiHost.set(m_service->apiUrl());
    // Emptied before the new databases are read, so that the two books counted below come from
    // this catalogue alone.
    bookList().clear();
    QVERIFY(LibraryTest::makeCatalogue(QString::fromUtf8(kCatalogue)));
    QVERIFY(LibraryTest::makePersonal(QString::fromUtf8(kPersonal)));
    QVERIFY(LibraryTest::makeOffline(QString::fromUtf8(kWords)));
    QCoro::waitFor(reloadSongBooks());
    QCOMPARE(bookList().size(), 2);
    // Created before the controller and the panel, so that no toast raised by them goes
    // unrecorded.
    m_toasts = std::make_unique<RecordedToasts>();
    m_controller = Registry::putInstance(new SearchPanelController());
    m_opened.clear();
    // The first callback has nothing to do in these tests; the second one records what a tap
    // opens.
    m_panel = std::make_unique<SearchPanel>(
        m_controller, []() {}, [this](const SongPtr& song) { m_opened.append(song); });
    // The fixed size bounds how many rows fit on screen, and show() is needed because child()
    // passes over widgets that are not visible.
    m_panel->resize(420, 640);
    m_panel->show();
}

void SearchPanelTest::cleanup()
{
    // The panel goes first: it was given the controller and a callback that writes into m_opened.
    // The environment goes last because everything else was set up inside it.
    m_panel.reset();
    m_toasts.reset();
    m_service.reset();
    m_serviceState.reset();
    m_env.reset();
}

void SearchPanelTest::searchFor(const QString& term)
{
    m_panel->termField()->setFocus();
    m_panel->termField()->setText(term);
    QTest::keyClick(m_panel->termField(), Qt::Key_Return);
    // Not loading is also true before a search has begun, so the words are compared too. Both hold
    // together once the controller has taken over the new term and finished with it.
    QVERIFY(waitUntil([this, &term]() {
        return !m_controller->loading() && m_controller->words() == splitSearchTerm(term);
    }));
    QCoreApplication::processEvents();
}

void SearchPanelTest::titleSearchShowsRowsAndOpensOne()
{
    searchFor(QStringLiteral("恩典"));
    QVERIFY(waitUntil([this]() { return m_panel->rowCount() == 2; }));
    // The followed book comes first.
    QCOMPARE(shownIds(*m_panel), (QList<qint64>{201, 202}));
    // Entry 202 was stored with a=1, no=4 and the remark 合唱, which gives the number 附4 and the
    // remark in brackets behind the title. The book is matched by the start of its line, as more
    // text may follow the name.
    const QStringList second = rowLines(*m_panel, 1);
    QVERIFY2(second.contains(QStringLiteral("附4")), qPrintable(second.join('|')));
    QVERIFY(second.contains(QStringLiteral("恩典二(合唱)")));
    QVERIFY(std::any_of(second.cbegin(), second.cend(),
                        [](const QString& text) { return text.startsWith(QStringLiteral("晚祷")); }));
    // The history is one string with each term in angle brackets; a finished search has put its
    // term there.
    QCOMPARE(PrefKeys::SearchHistory.get(), QStringLiteral("<恩典>"));

    // Row 1 is the second row, entry 202. Its Image row carries only the number of the book, yet
    // the opened score must come with the name 晚祷.
    QVERIFY(RecordListRows::tap(m_panel->resultList(), 1, QPoint(20, 10)));
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened.constFirst()->id, qint64(202));
    QCOMPARE(m_opened.constFirst()->bookName.value_or(QString()), QStringLiteral("晚祷"));
}

// ticks lists the boxes in the order they are clicked, so a name given twice means two clicks.
// shown holds the expected ids in row order, and withSongTicked the state of 含歌曲 after the last
// click.
void SearchPanelTest::filtersAndBookNarrowTheRows_data()
{
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<QString>("book");
    QTest::addColumn<QList<qint64>>("shown");
    QTest::addColumn<bool>("withSongTicked");
    // 201 has gid 3 and bid 0, 202 has gid 0 and bid 4, so each filter leaves exactly one of them.
    QTest::newRow("含歌曲") << QStringList{"含歌曲"} << QString() << QList<qint64>{201} << true;
    // The boxes exclude each other. With both filters on at once neither entry would pass, and the
    // list would be empty instead of showing 202.
    QTest::newRow("含伴奏 unticks 含歌曲")
        << QStringList{"含歌曲", "含伴奏"} << QString() << QList<qint64>{202} << false;
    QTest::newRow("ticked twice is off again")
        << QStringList{"含歌曲", "含歌曲"} << QString() << QList<qint64>{201, 202} << false;
    QTest::newRow("a book by its name")
        << QStringList{} << QStringLiteral("晚祷") << QList<qint64>{202} << false;
    QTest::newRow("an unknown book is every book")
        << QStringList{} << QStringLiteral("无此书") << QList<qint64>{201, 202} << false;
}

void SearchPanelTest::filtersAndBookNarrowTheRows()
{
    QFETCH(QStringList, ticks);
    QFETCH(QString, book);
    QFETCH(QList<qint64>, shown);
    QFETCH(bool, withSongTicked);
    searchFor(QStringLiteral("恩典"));
    QVERIFY(waitUntil([this]() { return m_panel->rowCount() == 2; }));
    // Every change searches again while the term field holds text.
    for (const QString& tick : ticks)
        QTest::mouseClick(child<QCheckBox>(*m_panel, tick), Qt::LeftButton);
    // An empty name stands for a case that leaves the field alone. Otherwise the text by itself,
    // without Enter, has to narrow the rows.
    if (!book.isEmpty())
        m_panel->bookField()->setText(book);
    QVERIFY2(waitUntil([&]() { return shownIds(*m_panel) == shown; }),
             qPrintable(QString::number(m_panel->rowCount())));
    QCOMPARE(child<QCheckBox>(*m_panel, QStringLiteral("含歌曲"))->isChecked(), withSongTicked);
}

void SearchPanelTest::lyricSearchUsesTheWords()
{
    // 灯光 occurs in stored words but in no title, so the title search, which is the kind set at the
    // start, ends with the toast and no rows.
    searchFor(QStringLiteral("灯光"));
    QVERIFY(waitUntil([this]() { return m_toasts->texts().contains(QStringLiteral("未搜索到相关歌谱")); }));
    QCOMPARE(m_panel->rowCount(), 0);
    // The term is still in the field, so changing the kind is enough to search again; Enter is not
    // pressed.
    QTest::mouseClick(child<QRadioButton>(*m_panel, QStringLiteral("歌词")), Qt::LeftButton);
    QCOMPARE(m_controller->searchKind(), 1);
    QVERIFY(waitUntil([this]() { return shownIds(*m_panel) == QList<qint64>{203}; }));
    searchFor(QStringLiteral("灯"));
    QVERIFY(waitUntil([this]() { return shownIds(*m_panel) == (QList<qint64>{203, 204}); }));
}

void SearchPanelTest::nothingFoundSaysSo()
{
    searchFor(QStringLiteral("恩典"));
    QVERIFY(waitUntil([this]() { return m_panel->rowCount() == 2; }));
    searchFor(QStringLiteral("无此歌"));
    QVERIFY(waitUntil([this]() { return m_toasts->last() == QStringLiteral("未搜索到相关歌谱"); }));
    QCOMPARE(m_panel->rowCount(), 0);
    // Blanks alone search nothing and say nothing.
    const int toasts = m_toasts->toasts.size();
    // The toasts were counted after the failed search, so neither this successful one nor the
    // blanks below may add to them.
    searchFor(QStringLiteral("恩典"));
    QVERIFY(waitUntil([this]() { return m_panel->rowCount() == 2; }));
    // A full-width and a plain space, entered by hand: searchFor() would wait for the controller
    // to take over the new words, which never happens when no search starts.
    m_panel->termField()->setText(QStringLiteral("　 "));
    QTest::keyClick(m_panel->termField(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(m_panel->rowCount(), 2);
    QCOMPARE(m_toasts->toasts.size(), toasts);
}

void SearchPanelTest::historyRunsATermAndClears()
{
    // 恩典 stands second on purpose: running it has to move it to the front, from <你的><恩典> to
    // <恩典><你的>, without listing it twice.
    PrefKeys::SearchHistory.set(QStringLiteral("<你的><恩典>"));
    QTest::mouseClick(m_panel->termField(), Qt::LeftButton);
    QVERIFY(m_panel->historyLayer()->isVisible());
    QPushButton* term = child<QPushButton>(*m_panel, QStringLiteral("恩典"));
    QVERIFY(term);
    QVERIFY(child<QPushButton>(*m_panel, QStringLiteral("你的")));
    // One click fills the field, starts the search and closes the layer.
    QTest::mouseClick(term, Qt::LeftButton);
    QCOMPARE(m_panel->termField()->text(), QStringLiteral("恩典"));
    QVERIFY(waitUntil([this]() { return m_panel->rowCount() == 2; }));
    QVERIFY(!m_panel->historyLayer()->isVisible());
    QCOMPARE(PrefKeys::SearchHistory.get(), QStringLiteral("<恩典><你的>"));

    // A tap on a field that holds text opens no history.
    QTest::mouseClick(m_panel->termField(), Qt::LeftButton);
    QVERIFY(!m_panel->historyLayer()->isVisible());
    m_panel->termField()->clear();
    QTest::mouseClick(m_panel->termField(), Qt::LeftButton);
    QVERIFY(m_panel->historyLayer()->isVisible());
    QTest::mouseClick(child<QPushButton>(*m_panel, QStringLiteral("清除历史记录")), Qt::LeftButton);
    QVERIFY(!m_panel->historyLayer()->isVisible());
    QCOMPARE(PrefKeys::SearchHistory.get(), QString());
    // The field is empty again, but with no terms left there is nothing to open.
    QTest::mouseClick(m_panel->termField(), Qt::LeftButton);
    QVERIFY(!m_panel->historyLayer()->isVisible());
}

void SearchPanelTest::theLyricsButtonShowsTheWordsMarked()
{
    // The service has no text for the entry: the stored words are shown.
    QVERIFY(m_service->setFault(QStringLiteral("/download/text"), QStringLiteral("status:500")));
    // Records the sheets opened from here on, so it has to exist before the button is tapped.
    ScriptedSheets sheets;
    // The kind is chosen while the field is still empty, so the first search to run is already one
    // for lyrics.
    QTest::mouseClick(child<QRadioButton>(*m_panel, QStringLiteral("歌词")), Qt::LeftButton);
    searchFor(QStringLiteral("灯光"));
    QVERIFY(waitUntil([this]() { return shownIds(*m_panel) == QList<qint64>{203}; }));
    RecordListView* list = m_panel->resultList();
    // The place of the button follows from the width of the row alone and is relative to that row,
    // which is also how the taps below give their points.
    const QRect button = SearchResultDelegate::wordsButtonRect(list->rowRect(0).width());
    QVERIFY(RecordListRows::tap(list, 0, button.center()));
    QVERIFY(waitUntil([&sheets]() { return !sheets.texts(QStringLiteral("message")).isEmpty(); }));
    QCOMPARE(sheets.last()->title, QStringLiteral("平安夜"));
    QVERIFY2(sheets.last()->text.contains(QStringLiteral("<font color=\"#ff0000\">灯光</font>")),
             qPrintable(sheets.last()->text));
    // A tap on the button must not count as a tap on the row as well.
    QVERIFY(m_opened.isEmpty());
    // Just before the button the row opens its score.
    QVERIFY(RecordListRows::tap(list, 0, QPoint(button.left() - 4, button.center().y())));
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened.constFirst()->id, qint64(203));
}

void SearchPanelTest::fiveThousandHitsShowOneScreenAndKeepTheirPlace()
{
    // The panel already exists here. The catalogue is written anew with the 5,000 entries added,
    // and the panel has to find them after the reload.
    bookList().clear();
    QVERIFY(LibraryTest::makeCatalogue(QString::fromUtf8(kCatalogue) + QString::fromUtf8(kManyHits)));
    QCoro::waitFor(reloadSongBooks());
    RecordListView* list = m_panel->resultList();
    QCOMPARE(list->objectName(), QStringLiteral("searchResults"));
    searchFor(QStringLiteral("主恩"));
    QVERIFY(waitUntil([this]() { return m_panel->rowCount() == 5000; }));
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    auto* delegate = qobject_cast<ScoreRowDelegate*>(list->itemDelegate());
    QVERIFY(delegate);
    // Only the rows on screen had their files looked for.
    QTRY_VERIFY(delegate->checkedScores() > 0);
    // The limit is the number of rows on screen, not the number of hits, so the work must not grow
    // with the result.
    const int shown = int(RecordListRows::shownRows(list).size());
    QVERIFY2(shown > 0 && delegate->checkedScores() <= shown,
             qPrintable(QStringLiteral("%1 checked, %2 shown").arg(delegate->checkedScores()).arg(shown)));
    // All rows share one height, so the range is the full height less the visible part. With rows
    // of 60 and a viewport of 500 it would be 5000 * 60 - 500 = 299500.
    QCOMPARE(list->verticalScrollBar()->maximum(),
             5000 * SearchResultDelegate::kRowHeight - list->viewport()->height());

    // A tap deep down opens its own score and leaves the list where it was.
    QVERIFY(RecordListRows::tap(list, 3000));
    // Row 3000 starts far out of sight and has to be scrolled to for the tap. The position is read
    // after that and must still hold when the row below changes.
    const int scrolled = list->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened.constFirst()->id, m_panel->rowScore(3000)->id);
    // Rows count from 0 and titles from 1, so row 3000 shows 主恩3001, entry 13001.
    QCOMPARE(m_opened.constFirst()->name, QStringLiteral("主恩3001"));

    // The song of a shown row arrives: that row says so, the list stays put.
    const SongPtr downloaded = m_panel->rowScore(3001);
    // value(2) is the third line and gives an empty string when a row has fewer, so a missing line
    // fails the check instead of reading out of range.
    QVERIFY(rowLines(*m_panel, 3001).value(2).contains(QStringLiteral("在线歌曲")));
    // The file has to be in place before the event is posted, since the event itself only names
    // the song. A few bytes will do as content.
    QVERIFY(LibraryTest::writeFile(SongBookStore::songAudioPathFor(downloaded->gId, dataRootPath()), "ID3"));
    auto music = MusicPtr::create();
    // The id ties the event to the row: row 3001 is entry 13002, whose gid is 13002 too.
    music->musicId = downloaded->gId;
    postAppEvent(PlayEvent{PlayEventKind::playing, PlaySource::main, music});
    QVERIFY(
        waitUntil([&]() { return rowLines(*m_panel, 3001).value(2).contains(QStringLiteral("离线歌曲")); }));
    // The same position and row count show a row refreshed in place and not a list built again;
    // row 3002, which got no file, is the counter-check.
    QCOMPARE(list->verticalScrollBar()->value(), scrolled);
    QCOMPARE(m_panel->rowCount(), 5000);
    QVERIFY(rowLines(*m_panel, 3002).value(2).contains(QStringLiteral("在线歌曲")));
}

// Real widgets need a full QApplication, which this macro creates.
QTEST_MAIN(SearchPanelTest)
#include "tst_search_panel.moc"
