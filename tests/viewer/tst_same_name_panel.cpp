/*
 * Checks how scores of the same name are gathered across song books, how their images are fetched,
 * and how a side panel lists them and pages on. Before each test a fresh environment gets a
 * database built from the sample catalogue plus a few extra rows, and the book list is reloaded
 * from it, so the ids and numbers expected below come from that data. Coroutines are driven to
 * their end by a blocking helper, which lets a test check the controller's state right after a
 * load. The download test puts a local service behind the configured host; the last test works the
 * real widget with clicks and waits for the controller to catch up.
 */
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/library/song_book_list.h"
#include "app/library/song_book_store.h"
#include "app/service/config_cipher.h"
#include "app/service/online_config_keys.h"
#include "app/viewer/same_name_panel_controller.h"
#include "app/viewer/ui/same_name_panel.h"
#include "app/widgets/label_button.h"
#include "app/widgets/panel_title_bar.h"
#include "app/widgets/record_list_view.h"
#include "tests/library/library_test_support.h"
#include "tests/support/local_service_launcher.h"
#include "tests/support/record_list_rows.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_environment.h"

#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

namespace {
// The shipped sample catalogue, where "歌声永不息" stands in three books, with a self-added book
// that holds it too and a row whose book is in no book list.
const char* const kExtraRows = "insert into Book(id,name,booktype,ts,oid) values(5,'我的歌本',1,1,5);"
                               "insert into Image(id,bookid,n,key,no,mt,a,gid,bid,fs,ts) "
                               "values(0,5,'歌声永不息','歌声永不息',1,'',0,0,0,0,1);"
                               "insert into Image(id,bookid,n,key,no,mt,a,gid,bid,fs,ts) "
                               "values(9001,9,'歌声永不息','歌声永不息',1,'',0,0,0,0,1);";

// Blocks in a nested event loop until the task ends, so timers and network replies it awaits can
// still arrive. A QCoro task can be moved but not copied, hence the std::move.
template <class T> T run(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// For tasks without a result: the template above would match too, but a plain function wins over a
// template when both fit equally well.
void run(QCoro::Task<> task)
{
    QCoro::waitFor(std::move(task));
}

// Keeps list order and duplicates, so comparing the ids checks the order of the scores as well as
// which ones were found.
QList<qint64> idsOf(const QList<SongPtr>& songs)
{
    QList<qint64> ids;
    for (const auto& song : songs)
        ids << song->id;
    return ids;
}

// Returns the book list's own object, not a copy, so it can be compared by pointer with what the
// controller holds. The entries are loaded first, since the search runs over them in memory.
// Appendix entries are passed over because they can repeat a regular number; an unknown book or
// number gives a null pointer.
SongPtr entry(qint64 bookId, qint64 no)
{
    const SongBookPtr book = findBookById(bookId);
    if (!book)
        return {};
    run(loadBookSongs(book));
    for (const auto& song : book->songs) {
        if (song->no == no && !song->isAddendum)
            return song;
    }
    return {};
}
} // namespace

class SameNamePanelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void sameNameScores_data();
    void sameNameScores();
    void aScoreOfAListedNumberKeepsTheList();
    void downloadFetchesTheOtherImages();
    void panelBarsRowsAndPaging();

private:
    // Made anew by init() and dropped by cleanup() around each test function and data row. The
    // service state is declared second, so it is also destroyed first if cleanup() has not run.
    std::unique_ptr<TestEnvironment> m_env;
    std::optional<ServiceTestState> m_serviceState;
};

void SameNamePanelTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_env->loadPrefs();
    m_serviceState.emplace();
    QVERIFY(LibraryTest::makeDatabase(databaseFilePath(QLatin1String(kBooksDatabase)),
                                      {QStringLiteral("books_schema.sql"), QStringLiteral("books_data.sql")},
                                      QString::fromUtf8(kExtraRows)));
    // Has to follow the writing of the database, which it reads. Book 5 comes from the extra rows
    // and book 1 from the sample data, so finding both shows that both sources went in. A failure
    // here keeps the test function from running.
    run(reloadSongBooks());
    QVERIFY(findBookById(1) && findBookById(5));
}

// Undoes init() in reverse order, so the service state is taken down while the environment it was
// set up in still exists.
void SameNamePanelTest::cleanup()
{
    m_serviceState.reset();
    m_env.reset();
}

void SameNamePanelTest::sameNameScores_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<qint64>("bookId");
    QTest::addColumn<qint64>("no");
    QTest::addColumn<QList<qint64>>("expected");
    // The row of book 9 shares the key but has no book in the list, so it is never found.
    QTest::newRow("catalogue score: by its id's key")
        << qint64(1001) << qint64(1) << qint64(1) << QList<qint64>({1001, 2005, 3007, 0});
    // Id 0 is what the extra rows give the self-added score, so the id cannot lead to its key.
    // Book and number must lead to the same key instead, and so to the same four scores as above.
    QTest::newRow("self-added score: by book name, number, letters and appendix")
        << qint64(0) << qint64(5) << qint64(1) << QList<qint64>({1001, 2005, 3007, 0});
    QTest::newRow("a key no other score shares: itself")
        << qint64(1002) << qint64(1) << qint64(2) << QList<qint64>({1002});
}

void SameNamePanelTest::sameNameScores()
{
    QFETCH(qint64, id);
    QFETCH(qint64, bookId);
    QFETCH(qint64, no);
    QFETCH(QList<qint64>, expected);
    // Only id, book and number are filled in, so the lookup cannot lean on a key or title that a
    // loaded entry would carry. init() has checked books 1 and 5, the ones the data rows use, so
    // the book pointer needs no check.
    auto score = SongPtr::create();
    score->id = id;
    score->bookId = bookId;
    score->bookName = findBookById(bookId)->name;
    score->no = no;
    const QList<SongPtr> found = run(SameNamePanelController::sameNameScores(score));
    QCOMPARE(idsOf(found), expected);
    for (const auto& song : found)
        QCOMPARE(song->bookName.value_or(QString()), findBookById(song->bookId)->name);
}

// One controller gets three loads, because what a load does depends on the list already held. A
// score whose number matches a listed one becomes the current score but leaves list and title
// alone; number 2 matches none, so both are built anew.
void SameNamePanelTest::aScoreOfAListedNumberKeepsTheList()
{
    SameNamePanelController controller;
    const SongPtr first = entry(1, 1);
    // False leaves out the image fetching that the download test turns on.
    run(controller.load(false, first));
    QCOMPARE(controller.titleText(), QStringLiteral("晨星诗歌  第1首"));
    QCOMPARE(idsOf(controller.list()), QList<qint64>({1001, 2005, 3007, 0}));
    QCOMPARE(controller.selection()->id, qint64(1001));
    // Book 3's first score shares no key, but its number, letters and appendix flag match.
    const SongPtr other = entry(3, 1);
    // Pins the sample data: the score must exist and be 3001, an id the list does not hold, or the
    // next load would prove nothing about keeping the list.
    QVERIFY(other && other->id == 3001);
    run(controller.load(false, other));
    QCOMPARE(controller.titleText(), QStringLiteral("晨星诗歌  第1首"));
    QCOMPARE(idsOf(controller.list()), QList<qint64>({1001, 2005, 3007, 0}));
    QCOMPARE(controller.currentScore(), other);
    run(controller.load(false, entry(1, 2)));
    QCOMPARE(controller.titleText(), QStringLiteral("晨星诗歌  第2首"));
    QCOMPARE(idsOf(controller.list()), QList<qint64>({1002}));
}

// Of the four scores sharing the name, 1001 and 3007 get a file on disk beforehand and the
// self-added one causes no request, which leaves 2005 as the single download.
void SameNamePanelTest::downloadFetchesTheOtherImages()
{
    QTemporaryDir content;
    QDir().mkpath(content.filePath(QStringLiteral("images")));
    // The service has a picture for all three ids, so a needless fetch would succeed and show in
    // the request count. The width of 30 later tells a fetched picture from the placeholder bytes
    // written to disk.
    for (qint64 id : {1001, 2005, 3007}) {
        QImage image(30, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QVERIFY(image.save(content.filePath(QStringLiteral("images/%1.jpg").arg(id)), "JPG"));
    }
    LocalServiceLauncher::Options options;
    options.contentDir = content.path();
    LocalServiceLauncher service(options);
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    // The download host is kept encrypted in the preferences, so the local address is stored in
    // that form. It is taken from the running service and must be in place before the controller
    // loads.
    setPref(QStringLiteral("OnlineConfig_") + OnlineConfigKeys::DefaultDownloadHost,
            prefText(encryptConfigValue(service.baseUrl())));

    SameNamePanelController controller;
    const SongPtr shown = entry(1, 1);
    // The shown score's image is on disk, as it is shown, and so is one of the others under its
    // usual name: those are taken, not fetched.
    QVERIFY(LibraryTest::writeFile(SongBookStore::scoreImagePath(*shown), "jpeg"));
    const SongPtr third = entry(3, 7);
    QVERIFY(LibraryTest::writeFile(SongBookStore::scoreImagePath(*third), "jpeg"));
    run(controller.load(true, shown));
    QCOMPARE(service.requestCount(QStringLiteral("/download/image")), 1);
    // A fetched image and one found on disk must both end as a path on the listed score, so the
    // rest of the program need not know which way it came.
    for (const auto& song : controller.list()) {
        if (song->id == 2005) {
            QCOMPARE(song->imagePath.value_or(QString()), SongBookStore::scoreImagePath(*song));
            QVERIFY(QImage(SongBookStore::scoreImagePath(*song)).width() == 30);
        } else if (song->id == 3007) {
            QCOMPARE(song->imagePath.value_or(QString()), SongBookStore::scoreImagePath(*third));
        }
    }
    QVERIFY(m_env->logLines.join('\n').contains(QStringLiteral("same download image ")));
}

// The two callbacks only record, so the test can tell a tap on a row, which picks a score, from
// paging, which must not.
void SameNamePanelTest::panelBarsRowsAndPaging()
{
    QList<SongPtr> picked;
    int closes = 0;
    SameNamePanel panel([&closes]() { ++closes; }, [&picked](const SongPtr& song) { picked << song; });
    panel.resize(320, 600);
    panel.show();
    // The sizes and positions checked below are settled once the window has been laid out and
    // exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    auto* titleBar = panel.findChild<PanelTitleBar*>();
    QCOMPARE(titleBar->titleLabel()->text(), QStringLiteral("同名诗歌"));
    QCOMPARE(titleBar->height(), 46);
    auto* previous = panel.findChild<LabelButton*>(QStringLiteral("上一首"));
    auto* next = panel.findChild<LabelButton*>(QStringLiteral("下一首"));
    QVERIFY(previous && next);
    QCOMPARE(previous->height(), 46);
    QCOMPARE(previous->width(), next->width());
    QCOMPARE(previous->width() + next->width(), panel.width());
    // mapTo() gives the corner in panel coordinates. QRect::bottom() is top plus height minus one
    // on both sides, so for a height of 600 both values are 599 when the bar sits flush with the
    // edge.
    QCOMPARE(previous->mapTo(&panel, previous->rect().bottomLeft()).y(), panel.rect().bottom());

    const SongPtr first = entry(1, 1);
    run(panel.controller()->load(false, first));
    QCOMPARE(panel.rowCount(), 4);
    QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("panelTitle"))->text(),
             QStringLiteral("晨星诗歌  第1首"));
    const QStringList rows = RecordListRows::texts(panel.list());
    QCOMPARE(rows.size(), 4);
    // Book rows name the book of each score under its number and title.
    QCOMPARE(rows.at(0).section(QLatin1Char('\n'), 0, 1), QStringLiteral("1\n") + first->name);
    QVERIFY2(rows.at(0).section(QLatin1Char('\n'), 2).startsWith(QStringLiteral("晨星诗歌")),
             qPrintable(rows.at(0)));
    QVERIFY(panel.isSelectedRow(0));
    // Rows follow the order 1001, 2005, 3007, 0, so index 2 is 3007. The tap moves the selection
    // but not the current score, which is why the paging below still starts from book 1.
    QVERIFY(RecordListRows::tap(panel.list(), 2));
    QCOMPARE(picked.size(), 1);
    QCOMPARE(picked.at(0)->id, qint64(3007));
    QVERIFY(panel.isSelectedRow(2));

    // The step bar pages through the book of the current score, wrapping at its ends.
    QTest::mouseClick(previous->button(), Qt::LeftButton);
    const SongBookPtr book = findBookById(1);
    // The click returns before the new score is loaded, so the result is polled. entry() has
    // already loaded this book object, so constLast() has an element to return.
    QVERIFY(waitUntil([&]() { return panel.controller()->currentScore() == book->songs.constLast(); }));
    QTest::mouseClick(next->button(), Qt::LeftButton);
    QVERIFY(waitUntil([&]() { return panel.controller()->currentScore() == book->songs.constFirst(); }));
    QTest::mouseClick(next->button(), Qt::LeftButton);
    QVERIFY(waitUntil([&]() { return panel.controller()->currentScore() == book->songs.at(1); }));
    QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("panelTitle"))->text(),
             QStringLiteral("晨星诗歌  第%1首").arg(book->songs.at(1)->no));
    QCOMPARE(picked.size(), 1); // paging never changes the score on screen
    // findChild() returns the first match, so the check relies on the close button being the first
    // button found in the title bar.
    QTest::mouseClick(titleBar->findChild<QAbstractButton*>(), Qt::LeftButton);
    QCOMPARE(closes, 1);
}

// Widgets need a QApplication, which this macro creates. The .moc include below is needed because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(SameNamePanelTest)
#include "tst_same_name_panel.moc"
