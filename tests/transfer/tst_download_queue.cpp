/*
 * Runs DownloadController, alone or behind a DownloadPanel, against a local service process, and
 * checks the queue, the files on disk, the service's request counts, the toasts and the confirm
 * sheets. The service and its content folder last for the whole run, while init() makes the
 * environment, preferences, host list and book store anew. A test puts loaded books into the
 * store, hands the controller matching offers, chooses kinds and starts. Faults set on the service
 * cut or slow the transfers, which gives a test time to look or act in the middle of one. Request
 * counts run on between tests, so they are compared with a count taken beforehand.
 */
#include "app/core/app_environment.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/time_utils.h"
#include "app/library/song_book_store.h"
#include "app/service/host_list.h"
#include "app/transfer/download_controller.h"
#include "app/transfer/ui/download_panel.h"
#include "app/widgets/label_button.h"
#include "app/widgets/record_list_view.h"
#include "tests/support/event_loop_probe.h"
#include "tests/support/local_service_launcher.h"
#include "tests/support/painted_rows.h"
#include "tests/support/record_list_rows.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/scripted_sheets.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_book_store.h"
#include "tests/support/test_environment.h"
#include "tests/support/test_files.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

namespace {
using TestFiles::writeFile;

// Also the name of the first book in the service's sample catalogue, as listIsFetchedOnce()
// expects.
const QString kBook = QStringLiteral("晨星诗歌");
constexpr qint64 kBookId = 7;

// Size and letter both follow from the id: 101 gives 2001 bytes of 'b', 102 gives 2002 bytes of
// 'c'. An image stored under the wrong entry therefore differs in both.
QByteArray imageBytes(qint64 id)
{
    return QByteArray(2000 + int(id % 100), char('a' + id % 20));
}

// Gives an entry with nothing on disk: imagePath and songPath stay unset. fileSize equals what the
// service sends for ids 101 to 104, and an audio id of 0 means that there is no such file to
// fetch.
SongPtr makeEntry(qint64 id, qint64 no, qint64 gId, qint64 bId)
{
    auto entry = SongPtr::create();
    entry->id = id;
    entry->bookId = kBookId;
    entry->no = no;
    entry->name = QStringLiteral("歌声%1").arg(no);
    entry->gId = gId;
    entry->bId = bId;
    entry->fileSize = imageBytes(id).size();
    entry->bookName = kBook;
    return entry;
}

// One loaded book whose entries count as fresh, so building the queue reads no database.
SongBookPtr addLoadedBook(const QList<SongPtr>& entries)
{
    auto book = SongBookPtr::create(kBookId, kBook, 0);
    book->timestamp = 1;
    book->songs = entries;
    book->songsLoadedAt = nowSeconds();
    // Goes to the current store, so init() must have made m_bookStore before this is called.
    SongBookStore::current()->append(book);
    return book;
}

// The parameters come as song, then accompaniment, while DownloadBook takes them the other way
// round. An empty size leaves that kind unoffered.
DownloadBook offered(const QString& name, const QString& gSize = QStringLiteral("1.2M"),
                     const QString& bSize = QStringLiteral("0.8M"))
{
    return DownloadBook{name, bSize, gSize, QStringLiteral("3.4M")};
}

// Hidden files are listed too, so a part file left under a dotted name would be seen. Sorting is
// needed because QDirIterator promises no order and the tests compare whole lists.
QStringList filesUnder(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

// The page on screen at a phone's size.
bool shownAtPhoneSize(QWidget& panel)
{
    panel.resize(320, 600);
    panel.show();
    // The tests use row rectangles and tap positions right afterwards, which need a window that is
    // really shown.
    return QTest::qWaitForWindowExposed(&panel);
}

// Keeps the order of the queue, which the tests compare along with the kinds.
QStringList kindsOf(const QList<DownloadTaskPtr>& queue)
{
    QStringList kinds;
    for (const auto& task : queue)
        kinds << task->kind;
    return kinds;
}
} // namespace

// Slots share the service but no controller. Members held in an optional or a unique_ptr are
// filled and emptied by init() and cleanup() around every slot, or by initTestCase() in the case
// of m_service.
class DownloadQueueTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void listIsFetchedOnce();
    void listFailureIsToasted();
    void queueTable_data();
    void queueTable();
    void unloadedBookIsNotChosen();
    void everythingPresentStaysIdle();
    void cutImageLeavesNoFileAndRetryFetchesIt();
    void firstStatusCountsNoAttempt();
    void stopThenStartNeverWorksTheOldQueue();
    void staleRetryPromptLeavesTheStoppedWorkerBehind();
    void mobileDataAsksFirst();
    void aFileArrivingTouchesOnlyItsBooksRow();
    void wholeBooksArePreparedWithoutStallingThePage();
    void aQueueThatFailsAtOnceDoesNotStallThePage();

private:
    QString root() const { return dataRootPath(); }
    void chooseAll(DownloadController& controller);
    bool runToEnd(DownloadController& controller);
    // Whole books of loaded entries, every fifth with its image and song on disk if asked.
    QList<DownloadBook> addWholeBooks(int books, int entries, bool everyFifthStored = true);

    // Declared before m_service, so the folder is removed after the service that reads from it is
    // gone.
    QTemporaryDir m_content;
    std::unique_ptr<LocalServiceLauncher> m_service;
    std::unique_ptr<TestEnvironment> m_env;
    std::optional<TestBookStore> m_bookStore;
    SongBookStore* bookStore() const { return m_bookStore->get(); }
    std::optional<ServiceTestState> m_serviceState;
    std::unique_ptr<RecordedToasts> m_toasts;
    std::unique_ptr<ScriptedSheets> m_sheets;
};

void DownloadQueueTest::initTestCase()
{
    // Four images, enough for the longest queue of small entries in the tests below.
    for (qint64 id = 101; id <= 104; ++id)
        writeFile(m_content.filePath(QStringLiteral("images/%1.jpg").arg(id)), imageBytes(id));
    // This file and 52001 further down are the song and the accompaniment that the small entries
    // point to through gId and bId.
    writeFile(m_content.filePath(QStringLiteral("music/51001.mp3")), QByteArray(3000, 's'));
    // The sample catalogue gives no image sizes; the service counts the one file it holds.
    writeFile(m_content.filePath(QStringLiteral("images/1001.jpg")), QByteArray(2000, 'i'));
    writeFile(m_content.filePath(QStringLiteral("music/52001.mp3")), QByteArray(2500, 'b'));
    LocalServiceLauncher::Options options;
    options.contentDir = m_content.path();
    // The macro is a string literal joined to the path at compile time, so the catalogue is found
    // whatever the working directory is.
    options.catalogueSqlDir = QStringLiteral(VELMORA_SOURCE_DIR "/assets/sql");
    m_service = std::make_unique<LocalServiceLauncher>(options);
    QString error;
    // A failure here makes QtTest skip all the test slots, so none of them meets a service that is
    // not running.
    QVERIFY2(m_service->start(&error), qPrintable(error));
}

void DownloadQueueTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_serviceState.emplace();
    m_toasts = std::make_unique<RecordedToasts>();
    m_sheets = std::make_unique<ScriptedSheets>();
    // The service outlives a test, so a fault set by the previous one would still be in force.
    QVERIFY(m_service->clearFaults());
    // Preferences are written after the environment is made, so they land in this test's own
    // settings.
    PrefKeys::TestApiHost.set(m_service->apiUrl());
    // One download host, the service itself. Its group name "本地" comes back in the speed text that
    // firstStatusCountsNoAttempt() checks.
    PrefKeys::Hosts.set(
        QStringLiteral(
            R"({"uploadHost":"","groupNames":"本地","downloadHosts":[{"url":"%1","group":1,"type":3}]})")
            .arg(m_service->baseUrl()));
    // Reads the preference just written, so it has to come after it.
    HostList::loadDownloadHosts();
    m_bookStore.emplace();
}

void DownloadQueueTest::cleanup()
{
    // The store goes first, while the environment it was made in is still there.
    m_bookStore.reset();
    m_sheets.reset();
    m_toasts.reset();
    m_env.reset();
    m_serviceState.reset();
}

// Asks for each kind through setChoice() instead of the select-all switch. The controller may
// refuse a choice, as unloadedBookIsNotChosen() shows, so calling this does not mean that anything
// is chosen.
void DownloadQueueTest::chooseAll(DownloadController& controller)
{
    for (const auto& book : controller.allBooks()) {
        controller.setChoice(book, DownloadController::Choice::scores, true);
        controller.setChoice(book, DownloadController::Choice::songs, true);
        controller.setChoice(book, DownloadController::Choice::accompaniments, true);
    }
}

// Both conditions are needed: after a stop running() is false at once, while isFetching() stays
// true until the stopped worker has finished its file.
bool DownloadQueueTest::runToEnd(DownloadController& controller)
{
    return waitUntil([&]() { return !controller.running() && !controller.isFetching(); }, 15000);
}

void DownloadQueueTest::listIsFetchedOnce()
{
    const int before = m_service->requestCount(QStringLiteral("/download/list"));
    DownloadController controller;
    controller.start();
    // start() must report loading before the event loop has turned even once.
    QVERIFY(controller.loading());
    QVERIFY(waitUntil([&]() { return !controller.loading(); }));
    QVERIFY(m_toasts->texts().isEmpty());
    QVERIFY(!controller.allBooks().isEmpty());
    QCOMPARE(controller.allBooks().at(0)->bookName, kBook);
    // Comes from the 2000 bytes of images/1001.jpg written in initTestCase().
    QCOMPARE(controller.allBooks().at(0)->pSize, QStringLiteral("2K"));
    QCOMPARE(controller.shownBooks(), controller.allBooks());
    // The list is already there, so this must return without a second request.
    QCoro::waitFor(controller.loadDownloadList());
    QCOMPARE(m_service->requestCount(QStringLiteral("/download/list")) - before, 1);
}

void DownloadQueueTest::listFailureIsToasted()
{
    // The service answers with an error in the body, and the text of "msg" is what the user must
    // be shown.
    QVERIFY(m_service->setFault(
        QStringLiteral("/download/list"),
        QStringLiteral("body:{\"code\":500,\"msg\":\"歌本列表不可用\",\"result\":null}")));
    DownloadController controller;
    controller.start();
    QVERIFY(waitUntil([&]() { return !controller.loading(); }));
    QCOMPARE(m_toasts->texts(), QStringList{QStringLiteral("歌本列表不可用")});
    QVERIFY(controller.allBooks().isEmpty());
    QVERIFY(controller.shownBooks().isEmpty());
}

// Each row describes one entry, what is stored for it on disk and in its fields, and the kinds
// that must end up in the queue. The accompaniment has an id and no file in every row, so it is
// expected everywhere except for entry id 0.
void DownloadQueueTest::queueTable_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<qint64>("gId");
    QTest::addColumn<QString>("storedImage"); // "", "right size", "other size", "missing"
    QTest::addColumn<bool>("fileAtPath");
    QTest::addColumn<QString>("storedSong"); // "", "stale", "present"
    QTest::addColumn<bool>("songById");
    QTest::addColumn<QString>("gSize");
    QTest::addColumn<QStringList>("kinds");

    const QStringList all{QStringLiteral("歌谱"), QStringLiteral("歌曲"), QStringLiteral("伴奏")};
    const QString right = QStringLiteral("right size");
    QTest::newRow("nothing on disk") << qint64(101) << qint64(51001) << QString() << false << QString()
                                     << false << QStringLiteral("1.2M") << all;
    // The image is left out when the entry has a stored path, the file exists and its size equals
    // fileSize.
    QTest::newRow("stored image of the right size skipped")
        << qint64(101) << qint64(51001) << right << true << QString() << false << QStringLiteral("1.2M")
        << QStringList{QStringLiteral("歌曲"), QStringLiteral("伴奏")};
    QTest::newRow("stored image of another size queued")
        << qint64(101) << qint64(51001) << QStringLiteral("other size") << true << QString() << false
        << QStringLiteral("1.2M") << all;
    QTest::newRow("stored path to a missing file queued")
        << qint64(101) << qint64(51001) << QStringLiteral("missing") << false << QString() << false
        << QStringLiteral("1.2M") << all;
    // The file alone is not enough: without a stored path the score is queued again.
    QTest::newRow("same file without a stored path queued")
        << qint64(101) << qint64(51001) << QString() << true << QString() << false << QStringLiteral("1.2M")
        << all;
    // An entry with id 0 gives no task of any kind, although its song and accompaniment ids are
    // set.
    QTest::newRow("entry id 0") << qint64(0) << qint64(51001) << QString() << false << QString() << false
                                << QStringLiteral("1.2M") << QStringList();
    // Select-all passes over songs when the book gives no size for them, so a valid gId makes no
    // difference.
    QTest::newRow("gSize empty under select-all")
        << qint64(101) << qint64(51001) << QString() << false << QString() << false << QString()
        << QStringList{QStringLiteral("歌谱"), QStringLiteral("伴奏")};
    // Unlike an image, a song found at the path made from its id counts as present with no stored
    // path.
    QTest::newRow("song by its id present")
        << qint64(101) << qint64(51001) << right << true << QString() << true << QStringLiteral("1.2M")
        << QStringList{QStringLiteral("伴奏")};
    QTest::newRow("stored song present")
        << qint64(101) << qint64(51001) << right << true << QStringLiteral("present") << false
        << QStringLiteral("1.2M") << QStringList{QStringLiteral("伴奏")};
    // With no id there is nothing to ask the service for, so the lost file is not queued.
    QTest::newRow("audio id 0 with a stale path")
        << qint64(101) << qint64(0) << right << true << QStringLiteral("stale") << false
        << QStringLiteral("1.2M") << QStringList{QStringLiteral("伴奏")};
    QTest::newRow("audio id 0 without a path")
        << qint64(101) << qint64(0) << right << true << QString() << false << QStringLiteral("1.2M")
        << QStringList{QStringLiteral("伴奏")};
}

void DownloadQueueTest::queueTable()
{
    QFETCH(qint64, id);
    QFETCH(qint64, gId);
    QFETCH(QString, storedImage);
    QFETCH(bool, fileAtPath);
    QFETCH(QString, storedSong);
    QFETCH(bool, songById);
    QFETCH(QString, gSize);
    QFETCH(QStringList, kinds);

    const SongPtr entry = makeEntry(id, 1, gId, 52001);
    // Built from the entry's book name, number and name, so those must be set before this call.
    const QString imagePath = SongBookStore::scoreImagePath(*entry);
    if (fileAtPath) {
        // For id 101 fileSize is 2001, so "other size" writes 2002 bytes and the stored image no
        // longer fits.
        const int size = int(entry->fileSize) + (storedImage == QLatin1String("other size") ? 1 : 0);
        writeFile(imagePath, QByteArray(size, 'x'));
    }
    // An empty column leaves imagePath unset, "missing" points beside the place where a file could
    // be, and the other two point at the file just written.
    if (!storedImage.isEmpty())
        entry->imagePath =
            storedImage == QLatin1String("missing") ? imagePath + QStringLiteral(".gone") : imagePath;
    // Nothing is written at this path, which is what makes it stale.
    if (storedSong == QLatin1String("stale"))
        entry->songPath = joinPath(root(), QStringLiteral("gone.mp3"));
    if (storedSong == QLatin1String("present")) {
        entry->songPath = joinPath(root(), kBook, QStringLiteral("歌曲"), QStringLiteral("1.mp3"));
        // Three bytes are enough, as the row expects the song to be left out although the entry
        // holds no size for it.
        writeFile(*entry->songPath, "mp3");
    }
    if (songById)
        writeFile(SongBookStore::songAudioPathFor(gId, root()), "mp3");
    addLoadedBook({entry});

    DownloadController controller;
    controller.setBooks({offered(kBook, gSize)});
    controller.toggleSelectAll();
    // Shows that select-all itself left the songs out, before the queue is built.
    QCOMPARE(controller.allBooks().at(0)->songs, !gSize.isEmpty());
    // Builds the queue without starting a run, so no request can change the files while it is
    // checked.
    QCoro::waitFor(controller.buildDownloadQueue());
    QCOMPARE(kindsOf(controller.queue()), kinds);
    for (const auto& task : controller.queue()) {
        // Compares pointers: a task must carry the store's own entry, so that a finished download
        // can be noted on it.
        QCOMPARE(task->entry, entry);
        QCOMPARE(task->bookName, kBook);
        QVERIFY(isPathUnder(task->path, root()));
        // Scores lie in the book's folder, named by number and name. Audio lies by id in a music
        // folder shared between books, so 51001 goes to music/51/51001.mp3.
        if (task->kind == DownloadTask::kScore)
            QCOMPARE(task->path,
                     joinPath(root(), kBook, QStringLiteral("歌谱"), QStringLiteral("1歌声1.jpg")));
        else if (task->kind == DownloadTask::kSong)
            QCOMPARE(task->path, joinPath(root(), QStringLiteral("music/51/51001.mp3")));
        else
            QCOMPARE(task->path, joinPath(root(), QStringLiteral("music/52/52001.mp3")));
    }
}

void DownloadQueueTest::unloadedBookIsNotChosen()
{
    addLoadedBook({makeEntry(101, 1, 51001, 52001)});
    DownloadController controller;
    // This name is not in the store, where the one loaded book is kBook.
    controller.setBooks({offered(QStringLiteral("未载入的歌本"))});
    chooseAll(controller);
    QCoro::waitFor(controller.startOrStopDownloads());
    // The choices were refused, so the start finds nothing chosen and says so instead of starting
    // a run.
    QCOMPARE(m_toasts->texts(), QStringList{QStringLiteral("请选择要下载的内容")});
    QVERIFY(controller.queue().isEmpty());
    QVERIFY(!controller.running());
}

void DownloadQueueTest::everythingPresentStaysIdle()
{
    // Both audio ids are 0, so the image is the one thing that could be queued.
    const SongPtr entry = makeEntry(101, 1, 0, 0);
    writeFile(SongBookStore::scoreImagePath(*entry), imageBytes(101));
    entry->imagePath = SongBookStore::scoreImagePath(*entry);
    addLoadedBook({entry});
    const int before = m_service->requestCount(QStringLiteral("/download/image"));
    DownloadController controller;
    controller.setBooks({offered(kBook)});
    chooseAll(controller);
    QCoro::waitFor(controller.startOrStopDownloads());
    // Something was chosen but the queue came out empty, which gives a different message from
    // choosing nothing.
    QCOMPARE(m_toasts->texts(), QStringList{QStringLiteral("您所选择的内容已经下载完成")});
    QVERIFY(!controller.running());
    QCOMPARE(m_service->requestCount(QStringLiteral("/download/image")), before);
}

void DownloadQueueTest::cutImageLeavesNoFileAndRetryFetchesIt()
{
    // An accompaniment id of 0 leaves two tasks, the score and the song.
    const SongPtr entry = makeEntry(101, 1, 51001, 0);
    addLoadedBook({entry});
    // The fault hits one image request: the retry further down gets the whole image without a
    // clearFaults() between.
    QVERIFY(m_service->setFault(QStringLiteral("/download/image"), QStringLiteral("cut@1")));
    DownloadController controller;
    controller.setBooks({offered(kBook)});
    chooseAll(controller);
    QCoro::waitFor(controller.startOrStopDownloads());
    // The wait ends when the run has begun, not when the files are there.
    QVERIFY(controller.running());
    QVERIFY(runToEnd(controller));

    // The song arrived; the cut image left nothing behind, not even a part file.
    QCOMPARE(filesUnder(root()), QStringList{QStringLiteral("music/51/51001.mp3")});
    // The path must stay unset after a failure, or a later queue could take the entry for stored.
    QVERIFY(!entry->imagePath.has_value());
    // The finished song has left the queue, and the failed score stays in it for the retry.
    QCOMPARE(controller.queue().size(), 1);
    QCOMPARE(controller.queue().at(0)->kind, DownloadTask::kScore);
    QCOMPARE(m_sheets->texts(QStringLiteral("confirm")),
             QStringList{QStringLiteral("有1个文件下载失败，是否继续尝试下载？")});
    QCOMPARE(m_sheets->last()->actionLabels, QStringList{QStringLiteral("继续下载")});

    // Pressing the button accepts the sheet, and the run is on again by the next line.
    QCOMPARE(m_sheets->press(), std::optional<bool>(true));
    QVERIFY(controller.running());
    QVERIFY(runToEnd(controller));
    const QString image = joinPath(root(), kBook, QStringLiteral("歌谱"), QStringLiteral("1歌声1.jpg"));
    QCOMPARE(entry->imagePath.value_or(QString()), image);
    QFile file(image);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The whole content is compared, so a file that was cut or put together from two attempts
    // would fail.
    QCOMPARE(file.readAll(), imageBytes(101));
    QVERIFY(controller.queue().isEmpty());
    // Still the one sheet from the first run: a retry without failures asks nothing.
    QCOMPARE(m_sheets->sheets.size(), 1);
    QCOMPARE(controller.progress(), 1.0);
}

void DownloadQueueTest::firstStatusCountsNoAttempt()
{
    // With no audio ids there is one score per entry, hence the three tasks behind "0/3".
    addLoadedBook({makeEntry(101, 1, 0, 0), makeEntry(102, 2, 0, 0), makeEntry(103, 3, 0, 0)});
    auto book = bookStore()->books().at(0);
    // Marks the second entry as an addendum, which must give its caption the prefix "附". The
    // store's book shares its entries with the queue.
    book->songs.at(1)->isAddendum = true;
    // The delay keeps the first image under way while the opening texts are read.
    QVERIFY(m_service->setFault(QStringLiteral("/download/image"), QStringLiteral("slow:300")));
    DownloadController controller;
    // With song and accompaniment sizes empty, select-all picks the scores alone.
    controller.setBooks({offered(kBook, QString(), QString())});
    DownloadPanel panel(&controller, {});
    panel.resize(320, 600);
    panel.show();
    auto* box = panel.findChild<QFrame*>(QStringLiteral("downloadProgressBox"));
    // The box exists from the start but stays hidden until a run begins.
    QVERIFY(box && !box->isVisible());
    controller.toggleSelectAll();
    QCoro::waitFor(controller.startOrStopDownloads());

    // The count is of files done. With the first one under way it must still be 0, not 1.
    QCOMPARE(controller.statusText(), kBook + QStringLiteral("  0/3"));
    QCOMPARE(controller.captionText(), QStringLiteral("1歌声1 歌谱"));
    // The ending is the group name of the download host set in init().
    QVERIFY2(controller.speedText().endsWith(QStringLiteral("KB/s(本地)")),
             qPrintable(controller.speedText()));
    QVERIFY(
        QRegularExpression(QStringLiteral("^\\d+\\.\\d\\dKB/s")).match(controller.speedText()).hasMatch());
    QVERIFY(box->isVisible());
    QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("downloadStatus"))->text(), controller.statusText());
    // When the first file is done the caption has moved on to the second, and progress stands at 1
    // of 3.
    QVERIFY(waitUntil([&]() { return controller.statusText().endsWith(QStringLiteral("1/3")); }));
    QCOMPARE(controller.captionText(), QStringLiteral("附2歌声2 歌谱"));
    // A third has no exact binary form, so a tiny difference is allowed.
    QVERIFY(std::abs(controller.progress() - 1.0 / 3) < 1e-9);
    QVERIFY(runToEnd(controller));
    QVERIFY(!box->isVisible());
    QCOMPARE(filesUnder(joinPath(root(), kBook)).size(), 3);
}

void DownloadQueueTest::stopThenStartNeverWorksTheOldQueue()
{
    // Four scores without audio, so each request to the image address stands for one task.
    addLoadedBook(
        {makeEntry(101, 1, 0, 0), makeEntry(102, 2, 0, 0), makeEntry(103, 3, 0, 0), makeEntry(104, 4, 0, 0)});
    QVERIFY(m_service->setFault(QStringLiteral("/download/image"), QStringLiteral("slow:300")));
    const int before = m_service->requestCount(QStringLiteral("/download/image"));
    DownloadController controller;
    controller.setBooks({offered(kBook)});
    controller.setChoice(controller.allBooks().at(0), DownloadController::Choice::scores, true);
    QCoro::waitFor(controller.startOrStopDownloads());
    // Makes sure the stop that follows comes in the middle of a file.
    QVERIFY(controller.isFetching());

    // Stop during the first file, then start at once: the stopped worker ends after that file,
    // and the new run fetches each of the other three once.
    QCoro::waitFor(controller.startOrStopDownloads());
    // A stop takes effect on running() at once, though the worker is still busy with its file.
    QVERIFY(!controller.running());
    QCoro::waitFor(controller.startOrStopDownloads());
    QVERIFY(controller.running());
    QVERIFY(runToEnd(controller));
    // One request from the stopped worker and three from the new run. A worker going on through
    // the old queue would push the count higher.
    QCOMPARE(m_service->requestCount(QStringLiteral("/download/image")) - before, 4);
    QCOMPARE(filesUnder(joinPath(root(), kBook)).size(), 4);
    QVERIFY(controller.queue().isEmpty());
    // Files that a stop left undone are not failures, so no retry question may appear.
    QVERIFY(m_sheets->sheets.isEmpty());

    // A plain stop leaves the rest for later.
    QVERIFY(m_service->clearFaults());
    QVERIFY(m_service->setFault(QStringLiteral("/download/image"), QStringLiteral("slow:300")));
    // File and stored path are both taken away, so all four scores are due again.
    for (const auto& entry : bookStore()->books().at(0)->songs) {
        QFile::remove(*entry->imagePath);
        entry->imagePath.reset();
    }
    // This call starts the run and the next one stops it while its first file is under way.
    QCoro::waitFor(controller.startOrStopDownloads());
    QCoro::waitFor(controller.startOrStopDownloads());
    QVERIFY(runToEnd(controller));
    QCOMPARE(filesUnder(joinPath(root(), kBook)).size(), 1);
    // All four tasks are still listed, the one whose file did arrive included, because a stopped
    // run leaves its queue as it was.
    QCOMPARE(controller.queue().size(), 4);
    QVERIFY(m_sheets->sheets.isEmpty());
}

void DownloadQueueTest::staleRetryPromptLeavesTheStoppedWorkerBehind()
{
    addLoadedBook({makeEntry(101, 1, 0, 0), makeEntry(102, 2, 0, 0), makeEntry(103, 3, 0, 0)});
    // One cut image is enough to end the first run on the retry question, which is left unanswered
    // for now.
    QVERIFY(m_service->setFault(QStringLiteral("/download/image"), QStringLiteral("cut@1")));
    DownloadController controller;
    controller.setBooks({offered(kBook)});
    controller.setChoice(controller.allBooks().at(0), DownloadController::Choice::scores, true);
    QCoro::waitFor(controller.startOrStopDownloads());
    QVERIFY(runToEnd(controller));
    QCOMPARE(m_sheets->sheets.size(), 1);

    // The prompt stays open while a new run starts and is stopped during its first file.
    for (const auto& entry : bookStore()->books().at(0)->songs) {
        // The entry whose image was cut has no stored path, so there may be no file to remove.
        if (entry->imagePath)
            QFile::remove(*entry->imagePath);
        entry->imagePath.reset();
    }
    QVERIFY(m_service->setFault(QStringLiteral("/download/image"), QStringLiteral("slow:300")));
    const int before = m_service->requestCount(QStringLiteral("/download/image"));
    QCoro::waitFor(controller.startOrStopDownloads());
    // The new run has its own queue of all three, replacing the single failed task that the open
    // prompt was about.
    QCOMPARE(controller.queue().size(), 3);
    QCoro::waitFor(controller.startOrStopDownloads());
    // This is the state under test: stopped, with a worker that has not yet ended.
    QVERIFY(!controller.running() && controller.isFetching());
    // "继续下载" now starts a run at once; the stopped worker ends after its file.
    QCOMPARE(m_sheets->press(), std::optional<bool>(true));
    QVERIFY(controller.running());
    QVERIFY(runToEnd(controller));
    // Four requests for three files: one from the stopped worker and three from the run that the
    // prompt started.
    QCOMPARE(m_service->requestCount(QStringLiteral("/download/image")) - before, 4);
    QCOMPARE(filesUnder(joinPath(root(), kBook)).size(), 3);
    QVERIFY(controller.queue().isEmpty());
    // The old prompt is still the only sheet, so the second run finished without failures.
    QCOMPARE(m_sheets->sheets.size(), 1);
}

void DownloadQueueTest::mobileDataAsksFirst()
{
    addLoadedBook({makeEntry(101, 1, 0, 0)});
    // Has to be set before the start, which is where the kind of connection is checked.
    AppEnvironment::currentConnectivity = {ConnectivityKind::mobile};
    DownloadController controller;
    controller.setBooks({offered(kBook)});
    chooseAll(controller);
    QCoro::waitFor(controller.startOrStopDownloads());
    // While the question is open nothing may be running, since the user has not agreed to the cost
    // yet.
    QVERIFY(!controller.running());
    QCOMPARE(m_sheets->texts(QStringLiteral("confirm")),
             QStringList{QStringLiteral("移动数据网络下载可能会产生大量流量费用，是否继续？")});
    QCOMPARE(m_sheets->last()->actionLabels, QStringList{QStringLiteral("继续")});
    m_sheets->press();
    // Agreeing goes straight on to the run, with no second press on the start button.
    QVERIFY(controller.running());
    QVERIFY(runToEnd(controller));
    QCOMPARE(filesUnder(joinPath(root(), kBook)).size(), 1);

    // With the preference off the sheet is not asked.
    PrefKeys::WifiDownloadOnly.set(false);
    // The entry keeps its stored path to the file now gone, which queueTable() shows is enough to
    // queue the score again.
    QFile::remove(*bookStore()->books().at(0)->songs.at(0)->imagePath);
    QCoro::waitFor(controller.startOrStopDownloads());
    QVERIFY(controller.running());
    // The count is still that of the first run's sheet.
    QCOMPARE(m_sheets->sheets.size(), 1);
    QVERIFY(runToEnd(controller));
}

void DownloadQueueTest::aFileArrivingTouchesOnlyItsBooksRow()
{
    addLoadedBook({makeEntry(101, 1, 0, 0), makeEntry(102, 2, 0, 0)});
    // Fifty offered books; the one loaded here is far down the list.
    constexpr int kBooks = 50;
    // Far enough down that the row is not on the first screen, so the list has to scroll to reach
    // it.
    constexpr int kLoadedRow = 40;
    QList<DownloadBook> books;
    // The other names have no loaded book behind them, so they give rows but could give no tasks.
    for (int i = 0; i < kBooks; ++i)
        books.append(offered(i == kLoadedRow ? kBook : QStringLiteral("书%1").arg(i)));
    DownloadController controller;
    controller.setBooks(books);
    DownloadPanel panel(&controller, {});
    QVERIFY(shownAtPhoneSize(panel));
    RecordListView* list = panel.list();
    PaintedRows painted(list);
    list->viewport()->update();
    // update() merely schedules a paint, so this waits until one has happened.
    QTRY_VERIFY(painted.count() > 0);
    // Full rows that fit in the view, plus two for the cut rows at its top and bottom.
    const int screen = list->viewport()->height() / list->rowRect(0).height() + 2;
    // Leaves room for the visible rows to be painted up to three times over; the limit grows with
    // the screen and not with the list.
    QVERIFY2(painted.count() <= 3 * screen, qPrintable(QString::number(painted.count())));
    QCOMPARE(panel.rowCount(), kBooks);

    // The book's "歌谱" box, tapped as a user would, with the list scrolled down to it.
    QVERIFY(RecordListRows::tap(list, kLoadedRow, panel.choiceOptions(kLoadedRow).at(0).box.center()));
    QVERIFY(controller.allBooks().at(kLoadedRow)->scores);
    QCOMPARE(panel.choiceOptions(kLoadedRow).at(0).checked, true);
    // Taken after the tap, which scrolled the list, and compared at the end.
    const int scrolled = list->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);

    // The spies are set up after the tap, so the change made by ticking the box is not among the
    // signals counted.
    QSignalSpy changed(list->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(list->model(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(list->model(), &QAbstractItemModel::rowsRemoved);
    panel.findChild<LabelButton*>(QStringLiteral("startStopDownload"))->button()->click();
    QVERIFY(waitUntil([&]() { return filesUnder(joinPath(root(), kBook)).size() == 2; }, 15000));
    QVERIFY(runToEnd(controller));
    // Two files arrive, and each may report one change, on the row of its own book.
    QCOMPARE(changed.count(), 2);
    for (const auto& change : changed)
        QCOMPARE(change.at(0).toModelIndex().row(), kLoadedRow);
    // A reset or a removed row would make the view drop its place and paint everything again.
    QCOMPARE(reset.count(), 0);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(list->verticalScrollBar()->value(), scrolled);
    QVERIFY(RecordListRows::shownRows(list).contains(kLoadedRow));
}

// Stored entries get an image and a song but no accompaniment, so every entry still leaves
// something to fetch.
QList<DownloadBook> DownloadQueueTest::addWholeBooks(int books, int entries, bool everyFifthStored)
{
    QList<DownloadBook> offeredBooks;
    for (int b = 0; b < books; ++b) {
        const QString name = QStringLiteral("整本%1").arg(b + 1);
        auto book = SongBookPtr::create(100 + b, name, 0);
        book->timestamp = 1;
        book->songsLoadedAt = nowSeconds();
        for (int i = 0; i < entries; ++i) {
            // Ids run on from book to book: entry 3 of book 1 with 1000 entries a book gets 1000 +
            // 1000 + 3 = 2003, and so the audio ids 102003 and 202003. The two audio ranges do not
            // meet for the sizes used here.
            const qint64 id = 1000 + b * entries + i;
            auto entry = SongPtr::create();
            entry->id = id;
            entry->bookId = 100 + b;
            entry->no = i + 1;
            entry->name = QStringLiteral("歌声%1").arg(i + 1);
            entry->bookName = name;
            entry->fileSize = 100;
            entry->gId = 100000 + id;
            entry->bId = 200000 + id;
            // Takes the entries with i of 0, 5, 10 and so on, so the first entry of each book is a
            // stored one.
            if (everyFifthStored && i % 5 == 0) {
                entry->imagePath = SongBookStore::scoreImagePath(*entry);
                // 100 bytes, the same as fileSize, or the image would be queued as one of another
                // size.
                writeFile(*entry->imagePath, QByteArray(100, 'i'));
                writeFile(SongBookStore::songAudioPathFor(entry->gId, root()), "mp3");
            }
            book->songs.append(entry);
        }
        bookStore()->append(book);
        offeredBooks.append(offered(name));
    }
    return offeredBooks;
}

// Fifty whole books of a thousand entries, every fifth with its image and song already on disk
// (20,000 files): "全选" and "开始下载" on the page check all of them on a worker, so the page
// keeps painting; a stop or a closed page meanwhile drops the late answer.
void DownloadQueueTest::wholeBooksArePreparedWithoutStallingThePage()
{
    constexpr int kBooks = 50;
    constexpr int kEntries = 1000;
    const QList<DownloadBook> offeredBooks = addWholeBooks(kBooks, kEntries);
    // Slows audio, because the first task will be an accompaniment and the run is to be stopped
    // while that is being fetched.
    QVERIFY(m_service->setFault(QStringLiteral("/download/music"), QStringLiteral("slow:300")));
    const int before = m_service->requestCount(QStringLiteral("/download/music"));
    // Waits for the workers first and then turns the event loop, so that a late answer is really
    // delivered before the checks. Several rounds are made because handling one event can post
    // another.
    auto settle = []() {
        QThreadPool::globalInstance()->waitForDone();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };

    // A page closed while its queue is prepared leaves nothing behind.
    {
        auto* controller = new DownloadController();
        auto* panel = new DownloadPanel(controller, {});
        controller->setBooks(offeredBooks);
        panel->findChild<QPushButton*>(QStringLiteral("selectAll"))->click();
        panel->findChild<LabelButton*>(QStringLiteral("startStopDownload"))->button()->click();
        // Proves that the deletion happens while the worker is still busy.
        QVERIFY(controller->preparing());
        // The panel was given a pointer to the controller, so it has to go first.
        delete panel;
        delete controller;
        // The worker's answer comes in here, after both objects are gone, and must touch neither.
        settle();
    }

    DownloadController controller;
    controller.setBooks(offeredBooks);
    DownloadPanel panel(&controller, {});
    QVERIFY(shownAtPhoneSize(panel));
    auto* selectAll = panel.findChild<QPushButton*>(QStringLiteral("selectAll"));
    QPushButton* startStop = panel.findChild<LabelButton*>(QStringLiteral("startStopDownload"))->button();
    auto* spinner = panel.findChild<QWidget*>(QStringLiteral("downloadPreparing"));
    // The spinner is there from the start and may show just while a queue is being prepared.
    QVERIFY(spinner && !spinner->isVisible());
    selectAll->click();

    // Stopped while it is prepared: the late queue is dropped, nothing starts and nothing is said.
    startStop->click();
    QVERIFY(controller.preparing());
    QVERIFY(spinner->isVisible());
    // The button already offers the stop during preparation, before any file is asked for.
    QCOMPARE(startStop->text(), QStringLiteral("停止下载"));
    startStop->click();
    // Preparation counts as over at once, although the worker may still be checking files.
    QVERIFY(!controller.preparing());
    QCOMPARE(startStop->text(), QStringLiteral("开始下载"));
    // Lets the dropped queue arrive, so the checks below would see it if it were taken up.
    settle();
    QVERIFY(!controller.running());
    QVERIFY(controller.queue().isEmpty());
    // That toast stands for an empty queue, and a dropped one must not be mistaken for it.
    // Select-all may have left a toast of its own, so the list is searched and not expected to be
    // empty.
    QVERIFY(!m_toasts->texts().contains(QStringLiteral("您所选择的内容已经下载完成")));

    // Prepared to its end, with the event loop probed all the while.
    std::optional<EventLoopProbe> probe;
    probe.emplace();
    startStop->click();
    QVERIFY(controller.preparing());
    // The wait keeps the event loop turning, which is what the probe measures.
    QVERIFY(waitUntil([&]() { return controller.running(); }, 60000));
    const qint64 stall = probe->longestStallMs();
    probe.reset();
    QVERIFY(!spinner->isVisible());
    QVERIFY2(stall < 200, qPrintable(QStringLiteral("the page stalled %1 ms").arg(stall)));
    qInfo("longest stall while preparing: %lld ms", stall);
    // The expected size per book is 1000 * 4 / 5 * 2 = 1600 scores and songs plus 1000
    // accompaniments, which is 2600, and 130,000 for the fifty books.
    const QList<DownloadTaskPtr> queue = controller.queue();
    // Scores and songs of four entries in five, every accompaniment.
    QCOMPARE(queue.size(), qsizetype(kBooks * (kEntries * 4 / 5 * 2 + kEntries)));
    // The first entry has its image and song stored and gives just an accompaniment; the second
    // has nothing stored and gives all three kinds in order.
    QCOMPARE(kindsOf(queue.mid(0, 4)), (QStringList{QStringLiteral("伴奏"), QStringLiteral("歌谱"),
                                                    QStringLiteral("歌曲"), QStringLiteral("伴奏")}));
    const SongPtr second = bookStore()->books().at(0)->songs.at(1);
    QCOMPARE(queue.at(1)->entry, second);
    QCOMPARE(queue.at(1)->path, SongBookStore::scoreImagePath(*second));
    QCOMPARE(queue.at(2)->path, SongBookStore::songAudioPathFor(second->gId, root()));
    // The last task belongs to the last book, so the queue follows the order of the offers.
    QCOMPARE(queue.constLast()->bookName, QStringLiteral("整本%1").arg(kBooks));
    // The run fetches the first file, an accompaniment, and stops after it.
    startStop->click();
    QVERIFY(runToEnd(controller));
    // One request for the whole test: neither the closed page nor the stopped preparation asked
    // for anything.
    QCOMPARE(m_service->requestCount(QStringLiteral("/download/music")) - before, 1);
}

// Every task failing before its request (here no folder can be made: files stand where the book
// and song folders go, as on a full or broken disk) comes back without waiting; the run still
// gives the page its turns and ends on the retry question.
void DownloadQueueTest::aQueueThatFailsAtOnceDoesNotStallThePage()
{
    constexpr int kBooks = 50;
    constexpr int kEntries = 1000;
    // Nothing is stored, so all three kinds of every entry are queued.
    const QList<DownloadBook> offeredBooks = addWholeBooks(kBooks, kEntries, false);
    // An ordinary file under the folder's name makes creating the folder fail, so each score fails
    // before it is requested.
    for (const auto& book : offeredBooks)
        writeFile(SongBookStore::bookFolderPath(book.bookName), "not a folder");
    // Does the same for the folder shared by songs and accompaniments.
    writeFile(joinPath(root(), QStringLiteral("music")), "not a folder");
    // Taken after the blocking files are written, so they belong to the expected state.
    const QStringList filesBefore = filesUnder(root());
    // Both addresses are added up, since no task of any kind may reach the service.
    const int asked = m_service->requestCount(QStringLiteral("/download/music")) +
                      m_service->requestCount(QStringLiteral("/download/image"));

    DownloadController controller;
    controller.setBooks(offeredBooks);
    DownloadPanel panel(&controller, {});
    QVERIFY(shownAtPhoneSize(panel));
    panel.findChild<QPushButton*>(QStringLiteral("selectAll"))->click();
    QPushButton* startStop = panel.findChild<LabelButton*>(QStringLiteral("startStopDownload"))->button();
    std::optional<EventLoopProbe> probe;
    probe.emplace();
    startStop->click();
    // The retry question marks the end of the run, when every task has been tried.
    QVERIFY(waitUntil([&]() { return !m_sheets->sheets.isEmpty(); }, 120000));
    // Covers building the queue as well as working through it. Tasks that fail without waiting
    // would hold the event loop if the run did not hand control back between them.
    const qint64 stall = probe->longestStallMs();
    probe.reset();
    QVERIFY2(stall < 200, qPrintable(QStringLiteral("the page stalled %1 ms").arg(stall)));
    qInfo("longest stall while the queue was built and its tasks failed: %lld ms", stall);
    QVERIFY(!controller.running());
    // 50 books of 1000 entries with three kinds each make 150,000 tasks. All of them fail, so the
    // same number must be in the queue and in the question.
    const int tasks = kBooks * kEntries * 3;
    QCOMPARE(controller.queue().size(), qsizetype(tasks));
    QCOMPARE(m_sheets->texts(QStringLiteral("confirm")),
             QStringList{QStringLiteral("有%1个文件下载失败，是否继续尝试下载？").arg(tasks)});
    // No folder, part file or changed name may be left behind by the failed attempts.
    QCOMPARE(filesUnder(root()), filesBefore);
    QCOMPARE(m_service->requestCount(QStringLiteral("/download/music")) +
                 m_service->requestCount(QStringLiteral("/download/image")),
             asked);
}

// Gives the tests a QApplication, needed for the panels they show.
QTEST_MAIN(DownloadQueueTest)
#include "tst_download_queue.moc"
