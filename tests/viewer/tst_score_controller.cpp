#include "app/core/app_environment.h"
#include "app/core/event_bus.h"
#include "app/core/files.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/core/time_utils.h"
#include "app/library/browse_history_controller.h"
#include "app/library/song_book_store.h"
#include "app/library/song_notifier.h"
#include "app/platform/plugin_registrar.h"
#include "app/songs/model/music.h"
#include "app/songs/model/play_event.h"
#include "app/viewer/same_name_panel_controller.h"
#include "app/viewer/score_controller.h"
#include "app/viewer/score_description_controller.h"
#include "app/viewer/score_panels.h"
#include "app/viewer/score_playback.h"
#include "app/viewer/shown_score_history.h"
#include "tests/library/library_test_support.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/scripted_sheets.h"
#include "tests/support/test_book_store.h"
#include "tests/support/test_environment.h"
#include "tests/viewer/viewer_fakes.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

namespace {
// A loaded book of the book list: its entries are in memory, so no load touches a database.
SongBookPtr addBook(qint64 id, const QString& name, int count, qint64 orderIndex = 1)
{
    auto book = SongBookPtr::create(id, name, 0);
    // A book with order index 0 is passed over when a start book is chosen; startScore() uses that
    // for its hidden book.
    book->orderIndex = orderIndex;
    book->songsLoadedAt = nowSeconds();
    // Ids are the book id times 1000 plus the number, so number 2 of book 1 is 1002, the id the
    // description rows further down refer to. A count of 0 gives a listed book without scores.
    for (int no = 1; no <= count; ++no)
        makeScore(book, id * 1000 + no, no);
    // Goes into the current store, so a test makes its Screen, which holds the book store, before
    // it adds books.
    SongBookStore::current()->append(book);
    return book;
}

// Waits in a nested event loop, so posted events and timers that have nothing to do with the task
// may also run during the call.
template <class T> T run(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// Keeps a task's answer, so two tasks can run side by side and both be read after.
QCoro::Task<> keep(QCoro::Task<bool> task, bool* answer)
{
    *answer = co_await std::move(task);
}

// For checks that something did not happen, where there is no state to wait for. Several rounds
// give handlers that post further events a chance to be followed through; it does not wait for
// timers that are still running.
void drain()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

// The bytes are no real picture, as the tests using this look at whether the file exists. QVERIFY
// returns from this helper alone: a failed write is recorded as a failure, but the calling test
// runs on.
void putImage(const Song& score)
{
    const QString path = SongBookStore::scoreImagePath(score);
    QVERIFY(LibraryTest::writeFile(path, QByteArray("jpeg")));
}

// A recorder whose stop runs the test's step.
class FakeRecording : public ScoreRecording
{
public:
    explicit FakeRecording(std::function<QCoro::Task<>()> stop) : m_stop(std::move(stop)) {}
    void startRecording() override {}
    QCoro::Task<> stopRecording() override { return m_stop(); }

private:
    // A coroutine lambda reads its captures through the closure object and not from its own frame.
    // The closure is therefore kept here, where it lives on while a stop is still suspended.
    std::function<QCoro::Task<>()> m_stop;
};

// An observer of the shown score that keeps what it was told.
class TellingObserver : public QObject, public ShownScoreObserver
{
public:
    void scoreShown(const SongPtr& score, const SongBookPtr& book, const QString& description) override
    {
        told << score;
        books << book;
        descriptions << description;
    }
    // The three lists grow together, so equal indexes belong to the same announcement.
    QList<SongPtr> told;
    QList<SongBookPtr> books;
    QStringList descriptions;
};

// The main page with only its description panel open, or none.
class DescriptionPanelOnly : public ScorePanels
{
public:
    explicit DescriptionPanelOnly(bool open) : m_open(open) {}
    // Says yes for one panel at most, so code asking after another panel is told it is closed.
    bool isPanelActive(ScorePanel panel) const override { return m_open && panel == ScorePanel::description; }
    bool isWordsEditPanelShown() const override { return false; }
    void postEventAndCloseNarrowPanel(const SongPtr&) override {}
    void showScoreDescription(const SongPtr&) override {}
    // Handlers are not kept, so 0 is a dummy id, which removeBackHandler() ignores.
    int addBackHandler(std::function<bool()>) override { return 0; }
    void removeBackHandler(int) override {}

private:
    bool m_open;
};

// The main page with only its same-name panel open, or none; the words editor shown or not.
class SameNamePanelOnly : public ScorePanels
{
public:
    // The two flags are independent, so a test can show the words editor with or without the
    // panel.
    SameNamePanelOnly(bool open, bool wordsEdit) : m_open(open), m_wordsEdit(wordsEdit) {}
    bool isPanelActive(ScorePanel panel) const override { return m_open && panel == ScorePanel::sameName; }
    bool isWordsEditPanelShown() const override { return m_wordsEdit; }
    void postEventAndCloseNarrowPanel(const SongPtr&) override {}
    void showScoreDescription(const SongPtr&) override {}
    int addBackHandler(std::function<bool()>) override { return 0; }
    void removeBackHandler(int) override {}

private:
    bool m_open;
    bool m_wordsEdit;
};

// The controller as the score page makes it; the history controller as the root view registers it.
struct Screen
{
    // The members below exist by the time this body runs. The history controller is registered
    // before history() asks the registry for it, and the score controller is made before its
    // observer list is handed to the history.
    Screen()
    {
        env.loadPrefs();
        Registry::put<BrowseHistoryController>([]() { return new BrowseHistoryController(); });
        score = new ScoreController();
        ShownScoreHistory::follow(history(), score->shownScoreObservers());
    }
    // The body of a destructor runs before the members are destroyed, so the controller goes while
    // the book store and the environment still exist.
    ~Screen() { delete score; }
    // displayScore() awaits this recorder's stop before it goes on, so the given step can count
    // calls or hold one back. Call it before the display it is meant to affect.
    void serveRecording(std::function<QCoro::Task<>()> stop)
    {
        Registry::serve<ScoreRecording>(std::make_shared<FakeRecording>(std::move(stop)));
    }
    BrowseHistoryController* history() { return Registry::find<BrowseHistoryController>(); }
    // Declared before the book store, so it is set up first and taken down last.
    TestEnvironment env;
    TestBookStore bookStore;
    ScoreController* score = nullptr;
};
} // namespace

class ScoreControllerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void entryResolution_data();
    void entryResolution();
    void positionIsStoredInOrder();
    void laterOfTwoInterleavedCallsWins();
    void overtakenStartScoreKeepsItsBook();
    void pagingOnline_data();
    void pagingOnline();
    void pagingOffline();
    void historyKeepsOneEntryPerNumber();
    void historyReloadShowsTheNewestHundred();
    void startScore_data();
    void startScore();
    void jumpToScoreLoadsTheBookFirst();
    void backStepsOutOfZoomAndFullScreen();
    void playEventsFollowTheScreen();
    void observersAreToldOnceAndLeaveWhenTheyDie();
    void sameNamePanelFollowsWhileActive_data();
    void sameNamePanelFollowsWhileActive();
    void descriptionFollowsTheShownScore_data();
    void descriptionFollowsTheShownScore();
    void toolbarOffersTheOtherMode_data();
    void toolbarOffersTheOtherMode();
    void deletesOnlyFilesOfTheDataFolder();
    void deletingNeverFollowsALinkOut_data();
    void deletingNeverFollowsALinkOut();
    void deletingAWholeBookAsksFirst();
    void saveAsCopiesIntoTheChosenFolder();
};

// The strings are keys into a map the test builds, because the scores do not exist yet when the
// rows are made. "none" is not in that map, so looking it up gives the null pointer expected after
// a refusal.
void ScoreControllerTest::entryResolution_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("expected");
    QTest::newRow("the list's own object") << "own" << true << "own";
    QTest::newRow("a copy of an entry resolves to the entry") << "copy" << true << "own";
    QTest::newRow("a score the list lacks stays itself") << "stranger" << true << "stranger";
    QTest::newRow("a score of no known book is refused") << "orphan" << false << "none";
}

void ScoreControllerTest::entryResolution()
{
    QFETCH(QString, request);
    QFETCH(bool, shown);
    QFETCH(QString, expected);
    Screen screen;
    int recordingsStopped = 0;
    screen.serveRecording([&recordingsStopped]() -> QCoro::Task<> {
        ++recordingsStopped;
        co_return;
    });
    const SongBookPtr book = addBook(1, QStringLiteral("赞美诗"), 5);
    const SongPtr own = book->songs.at(2);
    auto copy = SongPtr::create(*own);
    // All three variants start as copies of number 3. The plain copy still matches its entry,
    // number 99 matches none of the five, and book id 77 belongs to no book in the store.
    auto stranger = SongPtr::create(*own);
    stranger->no = 99;
    auto orphan = SongPtr::create(*own);
    orphan->bookId = 77;
    const QMap<QString, SongPtr> scores{
        {"own", own}, {"copy", copy}, {"stranger", stranger}, {"orphan", orphan}};
    QCOMPARE(run(screen.score->displayScore(scores.value(request))), shown);
    // Holds for the refused score as well: the recording is stopped whether or not the request can
    // be shown.
    QCOMPARE(recordingsStopped, 1);
    QCOMPARE(screen.score->displayedScore(), scores.value(expected));
    if (shown) {
        QCOMPARE(screen.score->scoreNotifier()->currentSong(), scores.value(expected));
        QCOMPARE(PrefKeys::SongNo.get(), scores.value(expected)->no);
        QCOMPARE(screen.history()->entries().constFirst().no, scores.value(expected)->no);
    } else {
        // The environment starts without a stored number, so the missing key shows that a refusal
        // writes no position.
        QVERIFY(!Preferences::instance().contains(QStringLiteral("SongNo")));
    }
}

// The whole text of the file is compared, so the order of the keys counts as much as their values,
// and one more stored preference would make it fail. The book has no regular scores, so the
// appendix entry is its only one.
void ScoreControllerTest::positionIsStoredInOrder()
{
    Screen screen;
    const SongBookPtr book = addBook(1, QStringLiteral("赞美诗"), 0);
    const SongPtr appendix = makeScore(book, 5012, 12, QStringLiteral("b"), true);
    QVERIFY(run(screen.score->displayScore(appendix)));
    QCOMPARE(screen.score->numberText(), QStringLiteral("附12"));
    // Brings the stored values to disk before the file is read back.
    QVERIFY(Preferences::instance().flush());
    QCOMPARE(readFileText(screen.env.prefsPath()),
             QStringLiteral(
                 "{\"SongNo\":12,\"SongAddendum\":true,\"SongMultiTag\":\"b\",\"BookName\":\"赞美诗\"}"));
}

// Shows that a call which was held up does not write over the result of a newer one. The older
// call is still in its 150 ms wait when the newer one runs through; once it resumes it must leave
// the shown score, the stored position and the history alone.
void ScoreControllerTest::laterOfTwoInterleavedCallsWins()
{
    Screen screen;
    int calls = 0;
    // The first call waits in its first step, the second passes it at once.
    screen.serveRecording([&calls]() -> QCoro::Task<> {
        if (++calls == 1) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(150);
            co_await timer;
        }
    });
    const SongBookPtr first = addBook(1, QStringLiteral("赞美诗"), 5);
    const SongBookPtr second = addBook(2, QStringLiteral("新歌颂咏"), 5);
    bool olderShown = false;
    bool newerShown = false;
    // A QCoro task starts running when it is called, so the older call has already counted itself
    // as 1 and is suspended before the newer one begins. keep() gives each task a place for its
    // answer, as both are in flight at once.
    auto older = keep(screen.score->displayScore(first->songs.at(0)), &olderShown);
    auto newer = keep(screen.score->displayScore(second->songs.at(3)), &newerShown);
    QVERIFY(LibraryTest::finishes(newer));
    QVERIFY(LibraryTest::finishes(older));
    // The overtaken call still counts as shown for its caller.
    QVERIFY(olderShown);
    QVERIFY(newerShown);
    QCOMPARE(screen.score->displayedScore(), second->songs.at(3));
    QCOMPARE(screen.score->bookNameText(), QStringLiteral("新歌颂咏"));
    QCOMPARE(PrefKeys::BookName.get(), QStringLiteral("新歌颂咏"));
    QCOMPARE(PrefKeys::SongNo.get(), 4);
    // A single entry shows that the overtaken call added nothing to the history.
    QCOMPARE(screen.history()->entries().size(), 1);
    QCOMPARE(screen.history()->entries().constFirst().bookName, QStringLiteral("新歌颂咏"));
}

void ScoreControllerTest::overtakenStartScoreKeepsItsBook()
{
    Screen screen;
    // A stored position pointing at number 2, which the start score would show if nothing came in
    // between.
    PrefKeys::BookName.set(QStringLiteral("新歌颂咏"));
    PrefKeys::SongNo.set(2);
    PrefKeys::SongAddendum.set(false);
    int calls = 0;
    screen.serveRecording([&calls]() -> QCoro::Task<> {
        if (++calls == 1) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(150);
            co_await timer;
        }
    });
    addBook(1, QStringLiteral("赞美诗"), 5);
    const SongBookPtr last = addBook(2, QStringLiteral("新歌颂咏"), 5);
    auto start = screen.score->showStartScore();
    // The user's first number arrives while the start score waits.
    QVERIFY(run(screen.score->displayScore(last->songs.at(4))));
    QVERIFY(LibraryTest::finishes(start));
    // Runs whatever the start task may have left queued, so a late change of the score or the book
    // name would be seen by the checks below.
    drain();
    QCOMPARE(screen.score->displayedScore(), last->songs.at(4));
    QCOMPARE(screen.score->bookNameText(), QStringLiteral("新歌颂咏"));
}

// In a book of five, index 4 plus one wraps to 0 and index 0 minus one wraps to 4. From -1 marks a
// score the list lacks: it counts as index 0, so the next is 1 and not the 0 that -1 plus one
// would give.
void ScoreControllerTest::pagingOnline_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("to");
    QTest::newRow("next") << 2 << true << 3;
    QTest::newRow("the last pages to the first") << 4 << true << 0;
    QTest::newRow("the first pages back to the last") << 0 << false << 4;
    QTest::newRow("a score not in the list pages to index 1") << -1 << true << 1;
}

void ScoreControllerTest::pagingOnline()
{
    QFETCH(int, from);
    QFETCH(bool, forward);
    QFETCH(int, to);
    Screen screen;
    const SongBookPtr book = addBook(1, QStringLiteral("赞美诗"), 5);
    // For -1 a copy is used and given number 50, so neither the object nor its number is found
    // among the five entries.
    SongPtr start = from >= 0 ? book->songs.at(from) : SongPtr::create(*book->songs.at(0));
    if (from < 0) {
        start->no = 50;
        book->songs.removeOne(start);
    }
    QVERIFY(run(screen.score->displayScore(start)));
    // The return value says that the request was taken; the score itself changes later, which is
    // why the next line polls for it.
    QVERIFY(forward ? screen.score->paging()->nextScore() : screen.score->paging()->previousScore());
    QVERIFY(waitUntil([&]() { return screen.score->displayedScore() == book->songs.at(to); }));
}

// Without a connection, paging steps over scores that have no image on disk. With images for 3 and
// 9 out of ten, next goes from 3 to 9 and then wraps to 3, and previous wraps back to 9. The
// offline notice must appear once for all three steps.
void ScoreControllerTest::pagingOffline()
{
    Screen screen;
    RecordedToasts toasts;
    const SongBookPtr book = addBook(1, QStringLiteral("赞美诗"), 10);
    const SongPtr three = book->songs.at(2);
    const SongPtr nine = book->songs.at(8);
    putImage(*three);
    putImage(*nine);
    QVERIFY(run(screen.score->displayScore(three)));
    // Set after the first display, so paging alone runs offline.
    AppEnvironment::currentConnectivity = {ConnectivityKind::none};
    auto page = [&](bool forward, const SongPtr& expected) {
        QVERIFY(forward ? screen.score->paging()->nextScore() : screen.score->paging()->previousScore());
        QVERIFY(waitUntil([&]() { return screen.score->displayedScore() == expected; }));
    };
    page(true, nine);
    page(true, three);
    page(false, nine);
    QCOMPARE(toasts.texts().count(QStringLiteral("未联网时只显示本机存在的歌谱。")), 1);
    // With one local image only, paging stays and says so.
    deleteFileQuietly(SongBookStore::scoreImagePath(*three));
    // Number 9 is the only candidate left. The call still returns true, and the message is there
    // at once, since no display has to be waited for.
    QVERIFY(screen.score->paging()->nextScore());
    QCOMPARE(toasts.texts().last(), QStringLiteral("此歌本只有这么一首歌"));
    QCOMPARE(screen.score->displayedScore(), nine);
}

void ScoreControllerTest::historyKeepsOneEntryPerNumber()
{
    Screen screen;
    // The History table is in the personal database, so that has to exist before the first view is
    // recorded.
    QVERIFY(LibraryTest::makePersonal());
    // Each look at the clock is a second later, so the time texts order the views.
    QDateTime now = QDateTime::fromString(QStringLiteral("2024-05-01T10:00:00"), Qt::ISODate);
    Clock::setNowOverride([&now]() { return now = now.addSecs(1); });
    const SongBookPtr a = addBook(1, QStringLiteral("赞美诗"), 15);
    const SongBookPtr b = addBook(2, QStringLiteral("新歌颂咏"), 15);
    const SongPtr appendix12 = makeScore(a, 5012, 12, QString(), true);
    // Number 12 is viewed three times, in book 1, in its appendix and in book 2, and number 5
    // twice. In memory one entry per number stays: 5, then 12 from the book viewed last. The table
    // keeps one row per distinct score, which makes four.
    for (const SongPtr& song : {a->songs.at(11), appendix12, b->songs.at(11), a->songs.at(4), a->songs.at(4)})
        QVERIFY(run(screen.score->displayScore(song)));
    const auto& shown = screen.history()->entries();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0).no, 5);
    QCOMPARE(shown.at(1).bookName, QStringLiteral("新歌颂咏"));
    // The rows may still be on their way when displayScore() returns, so the count is polled.
    QVERIFY(waitUntil([]() {
        return LibraryTest::query(databaseFilePath(QLatin1String(kPersonalDatabase)), "select * from History")
                   .rows.size() == 4;
    }));
    // The next start reads every score back, newest first.
    BrowseHistoryController fresh;
    run(fresh.reloadBrowseHistory());
    // Reading back does not fold entries by number, so there are four here against the two held in
    // memory above.
    QCOMPARE(fresh.entries().size(), 4);
    QCOMPARE(fresh.entries().at(0).no, 5);
}

// Covers the limit on what a reload shows. With 150 scores stored, the newest hundred run from
// number 150 down to 51.
void ScoreControllerTest::historyReloadShowsTheNewestHundred()
{
    Screen screen;
    QVERIFY(LibraryTest::makePersonal());
    QDateTime now = QDateTime::fromString(QStringLiteral("2024-05-01T10:00:00"), Qt::ISODate);
    Clock::setNowOverride([&now]() { return now; });
    const SongBookPtr book = addBook(1, QStringLiteral("赞美诗"), 150);
    for (const auto& song : book->songs) {
        // The clock stands still unless moved here, so each entry gets its own second and newest
        // first has one possible order.
        now = now.addSecs(1);
        QVERIFY(run(BrowseHistoryController::addHistoryEntry(HistoryEntry::fromSong(*song))));
    }
    BrowseHistoryController fresh;
    run(fresh.reloadBrowseHistory());
    QCOMPARE(fresh.entries().size(), 100);
    QCOMPARE(fresh.entries().constFirst().no, 150);
    QCOMPARE(fresh.entries().constLast().no, 51);
    run(fresh.clearHistory());
    QVERIFY(fresh.entries().isEmpty());
    // Reads from the database again, so clearing has to empty the table and not just the list in
    // memory.
    QVERIFY(run(BrowseHistoryController::readHistory()).isEmpty());
}

void ScoreControllerTest::startScore_data()
{
    QTest::addColumn<QString>("bookName");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("expectedBook");
    QTest::addColumn<qint64>("expectedNumber");
    QTest::newRow("the last position") << "新歌颂咏" << qint64(3) << "新歌颂咏" << qint64(3);
    QTest::newRow("a number the book lacks: its first score")
        << "新歌颂咏" << qint64(40) << "新歌颂咏" << qint64(1);
    QTest::newRow("no position: the first listed book with scores")
        << "" << qint64(0) << "赞美诗" << qint64(1);
}

void ScoreControllerTest::startScore()
{
    QFETCH(QString, bookName);
    QFETCH(qint64, number);
    QFETCH(QString, expectedBook);
    QFETCH(qint64, expectedNumber);
    Screen screen;
    // An empty name leaves the position preferences unset, as on a first start.
    if (!bookName.isEmpty()) {
        PrefKeys::BookName.set(bookName);
        PrefKeys::SongNo.set(number);
        PrefKeys::SongAddendum.set(false);
    }
    // The first two books are traps for the case without a position: book 9 has order index 0 and
    // book 8 has no scores. Both stand before book 1 in the store, yet book 1 must be chosen.
    addBook(9, QStringLiteral("隐藏"), 4, 0);
    addBook(8, QStringLiteral("空歌本"), 0);
    addBook(1, QStringLiteral("赞美诗"), 4);
    addBook(2, QStringLiteral("新歌颂咏"), 4);
    run(screen.score->showStartScore());
    QVERIFY(screen.score->displayedScore());
    QCOMPARE(screen.score->displayedScore()->bookName.value_or(QString()), expectedBook);
    QCOMPARE(screen.score->displayedScore()->no, expectedNumber);
}

void ScoreControllerTest::jumpToScoreLoadsTheBookFirst()
{
    Screen screen;
    QVERIFY(LibraryTest::makeCatalogue(
        "insert into Book(id,name,booktype,ts,oid) values(4,'赞美诗',0,1,1);"
        "insert into Image(id,bookId,n,key,no,mt,a,gid,bid,fs,ts) values(41,4,'一','一',1,'',0,0,0,0,1);"
        "insert into Image(id,bookId,n,key,no,mt,a,gid,bid,fs,ts) values(42,4,'二','二',2,'',0,0,0,0,1);"));
    // Reads the book but not its scores, and the check on the empty list makes sure of that. The
    // jump then has to load them itself to find number 2, which is id 42.
    run(screen.bookStore->reload());
    QCOMPARE(screen.bookStore->books().size(), 1);
    QVERIFY(screen.bookStore->books().constFirst()->songs.isEmpty());
    QVERIFY(run(screen.score->jumpToScore(QStringLiteral("赞美诗"), false, QString(), 2)));
    QCOMPARE(screen.score->displayedScore()->id, qint64(42));
    QVERIFY(!run(screen.score->jumpToScore(QStringLiteral("无此歌本"), false, QString(), 2)));
}

// Back undoes one layer per call: first the zoom, while full screen stays, then full screen. With
// nothing left to undo it returns false, so the caller can treat the step as its own.
void ScoreControllerTest::backStepsOutOfZoomAndFullScreen()
{
    Screen screen;
    screen.score->setZoomTransform(QTransform::fromScale(2.0, 2.0));
    screen.score->toggleFullScreen();
    QCOMPARE(screen.score->zoomScale(), 2.0);
    QVERIFY(screen.score->backAction());
    QCOMPARE(screen.score->zoomScale(), 1.0);
    QVERIFY(!screen.score->windowed());
    QVERIFY(screen.score->backAction());
    QVERIFY(screen.score->windowed());
    QVERIFY(!screen.score->backAction());
}

void ScoreControllerTest::playEventsFollowTheScreen()
{
    Screen screen;
    screen.score->start();
    const SongBookPtr book = addBook(1, QStringLiteral("赞美诗"), 5);
    QVERIFY(run(screen.score->displayScore(book->songs.at(0))));
    auto music = MusicPtr::create();
    // The music points to number 4 while number 1 is shown, so a change of the displayed score can
    // be traced to the event.
    music->scoreEntry = book->songs.at(3);
    // Another source marks only the player busy; the score screen's own source also shows its score.
    postAppEvent(PlayEvent{PlayEventState::playing, PlaySource::song, music});
    // Events are handled once the loop runs. Here the displayed score must stay as it is, so there
    // is no change to poll for and a few rounds have to do.
    drain();
    QVERIFY(screen.score->playerBusy());
    QVERIFY(!screen.score->mainPlayerBusy());
    QCOMPARE(screen.score->displayedScore(), book->songs.at(0));
    postAppEvent(PlayEvent{PlayEventState::playing, PlaySource::main, music});
    QVERIFY(waitUntil([&]() { return screen.score->displayedScore() == book->songs.at(3); }));
    QVERIFY(screen.score->mainPlayerBusy());
    // One stop from the main source clears both flags, including the busy state that began with
    // the other source.
    postAppEvent(PlayEvent{PlayEventState::stopped, PlaySource::main, music});
    drain();
    QVERIFY(!screen.score->playerBusy());
    QVERIFY(!screen.score->mainPlayerBusy());
}

// Covers the observer list: adding twice does not mean being told twice, and an observer leaves
// the list by being destroyed, without a call to remove it.
void ScoreControllerTest::observersAreToldOnceAndLeaveWhenTheyDie()
{
    Screen screen;
    // Id 1002 is number 2 of book 1, so the first score displayed has a description and the next
    // one, 1003, has none.
    QVERIFY(LibraryTest::makeOffline("insert into description(id,content) values(1002,'<p>简介</p>');"));
    const SongBookPtr book = addBook(1, QStringLiteral("赞美诗"), 3);
    auto* staying = new TellingObserver;
    auto* leaving = new TellingObserver;
    ShownScoreObservers* observers = screen.score->shownScoreObservers();
    // The same object is passed twice because it plays two parts: the QObject whose lifetime
    // counts and the observer that is told.
    observers->add(staying, staying);
    observers->add(leaving, leaving);
    observers->add(staying, staying);
    // A copy resolves to the book's own entry, and that entry is what the observers hear of.
    QVERIFY(run(screen.score->displayScore(SongPtr::create(*book->songs.at(1)))));
    QCOMPARE(staying->told, QList<SongPtr>{book->songs.at(1)});
    QCOMPARE(staying->books, QList<SongBookPtr>{book});
    QCOMPARE(staying->descriptions, QStringList{QStringLiteral("<p>简介</p>")});
    QCOMPARE(leaving->told.size(), 1);
    delete leaving;
    QVERIFY(run(screen.score->displayScore(book->songs.at(2))));
    QCOMPARE(staying->told, (QList<SongPtr>{book->songs.at(1), book->songs.at(2)}));
    QCOMPARE(staying->descriptions.last(), QString());
    // The history follows as one of them.
    QCOMPARE(observers->size(), 2);
    QCOMPARE(screen.history()->entries().constFirst().no, book->songs.at(2)->no);
    // A score of no known book is announced to nobody.
    auto orphan = SongPtr::create(*book->songs.at(0));
    orphan->bookId = 77;
    QVERIFY(!run(screen.score->displayScore(orphan)));
    QCOMPARE(staying->told.size(), 2);
    // It has no parent, so it is freed by hand, while the controller it is registered with still
    // exists.
    delete staying;
}

void ScoreControllerTest::sameNamePanelFollowsWhileActive_data()
{
    QTest::addColumn<bool>("panelOpen");
    QTest::addColumn<bool>("wordsEdit");
    QTest::newRow("the panel open") << true << false;
    QTest::newRow("the panel open beside the words editor: it fetches images") << true << true;
    QTest::newRow("the panel closed keeps its score") << false << false;
}

void ScoreControllerTest::sameNamePanelFollowsWhileActive()
{
    QFETCH(bool, panelOpen);
    QFETCH(bool, wordsEdit);
    Screen screen;
    // Served before the score is displayed, since the answers of these panels decide whether the
    // same-name panel follows.
    Registry::serve<ScorePanels>(std::make_shared<SameNamePanelOnly>(panelOpen, wordsEdit));
    const SongBookPtr book = addBook(1, QStringLiteral("赞美诗"), 3);
    // Made as its panel makes it, after the score screen: its start joins the observers.
    auto* panel = Registry::putInstance(new SameNamePanelController());
    // A copy is displayed, so finding the book's own entry in the panel shows that it gets the
    // resolved score and not the request.
    QVERIFY(run(screen.score->displayScore(SongPtr::create(*book->songs.at(2)))));
    QCOMPARE(panel->currentScore(), panelOpen ? book->songs.at(2) : SongPtr());
    // The flag needs both: the editor alone does not set it while the panel is closed.
    QCOMPARE(panel->downloadFlag(), panelOpen && wordsEdit);
    // Lets work the panel has queued run before the Screen is taken down.
    drain();
}

void ScoreControllerTest::descriptionFollowsTheShownScore_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("panelOpen");
    QTest::addColumn<QString>("panelText");
    QTest::newRow("a score with a description: offered and in the open panel") << 1 << true << "<p>简介</p>";
    QTest::newRow("the panel closed: offered only") << 1 << false << "";
    QTest::newRow("a score without one: not offered") << 0 << true << "";
}

void ScoreControllerTest::descriptionFollowsTheShownScore()
{
    QFETCH(int, index);
    QFETCH(bool, panelOpen);
    QFETCH(QString, panelText);
    Screen screen;
    QVERIFY(LibraryTest::makeOffline("insert into description(id,content) values(1002,'<p>简介</p>');"));
    Registry::serve<ScorePanels>(std::make_shared<DescriptionPanelOnly>(panelOpen));
    Registry::put<ScoreDescriptionController>([]() { return new ScoreDescriptionController(); });
    const SongBookPtr book = addBook(1, QStringLiteral("赞美诗"), 3);
    // A score with a description shown first, so a later one without cannot keep its state.
    QVERIFY(run(screen.score->displayScore(book->songs.at(1))));
    // Emptied so that the text checked at the end comes from the second display. For index 1 the
    // same score is shown again and has to fill the open panel anew; with the panel closed the
    // text must stay empty.
    Registry::find<ScoreDescriptionController>()->setTexts(QString(), QString());
    QVERIFY(run(screen.score->displayScore(book->songs.at(index))));
    const bool has = index == 1;
    QCOMPARE(screen.score->hasDescription(), has);
    QCOMPARE(screen.score->descriptionText(), has ? QStringLiteral("<p>简介</p>") : QString());
    // The description entry stands first in the menu exactly when the score has a description, so
    // comparing the first label covers both cases.
    QCOMPARE(screen.score->adjustMoreMenuEntries().constFirst().label == QStringLiteral("简介"), has);
    QCOMPARE(Registry::find<ScoreDescriptionController>()->content(), panelText);
}

// The mode entry names the mode a tap would switch to, so its label changes with each toggle.
// After a toggle it stands at index 1 in these rows: behind the description entry if there is one,
// otherwise behind the recording entry. That is why two toggles bring back the label but not the
// order of the start.
void ScoreControllerTest::toolbarOffersTheOtherMode_data()
{
    QTest::addColumn<bool>("description");
    QTest::addColumn<int>("toggles");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("start, no description")
        << false << 0 << QStringList{"整张", "录音", "刷新", "删除", "打印"};
    QTest::newRow("with a description")
        << true << 0 << QStringList{"简介", "整张", "录音", "刷新", "删除", "打印"};
    QTest::newRow("description, whole page")
        << true << 1 << QStringList{"简介", "宽度", "录音", "刷新", "删除", "打印"};
    QTest::newRow("whole page, no description")
        << false << 1 << QStringList{"录音", "宽度", "刷新", "删除", "打印"};
    QTest::newRow("and back to fit width")
        << false << 2 << QStringList{"录音", "整张", "刷新", "删除", "打印"};
}

void ScoreControllerTest::toolbarOffersTheOtherMode()
{
    QFETCH(bool, description);
    QFETCH(int, toggles);
    QFETCH(QStringList, labels);
    Screen screen;
    screen.score->start();
    screen.score->setHasDescription(description);
    for (int i = 0; i < toggles; ++i) {
        // Called for its effect, not its result: the entries keep their order from one call to the
        // next, so the final order depends on the menu having been adjusted before each toggle.
        screen.score->adjustMoreMenuEntries();
        screen.score->toggleFitWidth();
    }
    QStringList shown;
    for (const auto& entry : screen.score->adjustMoreMenuEntries())
        shown << entry.label;
    QCOMPARE(shown, labels);
}

void ScoreControllerTest::deletesOnlyFilesOfTheDataFolder()
{
    Screen screen;
    const SongBookPtr book = addBook(1, QStringLiteral("赞美诗"), 2);
    const SongPtr inside = book->songs.at(0);
    const SongPtr outside = book->songs.at(1);
    putImage(*inside);
    inside->imagePath = SongBookStore::scoreImagePath(*inside);
    // Lies in the test's own folder but outside the data folder, so the file can be lost without
    // harm if the check fails.
    const QString foreign = screen.env.root() + QStringLiteral("/elsewhere/photo.jpg");
    QVERIFY(LibraryTest::writeFile(foreign, "keep"));
    outside->imagePath = foreign;
    screen.score->localFiles()->deleteScoreFileOfKind(inside, LocalFileKind::image);
    screen.score->localFiles()->deleteScoreFileOfKind(outside, LocalFileKind::image);
    QVERIFY(!isFilePath(SongBookStore::scoreImagePath(*inside)));
    QVERIFY(isFilePath(foreign));
    // Both scores forget their path and are marked as changed, even the one whose file was kept.
    QVERIFY(!inside->imagePath && !outside->imagePath);
    QVERIFY(inside->pathsChanged && outside->pathsChanged);
}

void ScoreControllerTest::deletingNeverFollowsALinkOut_data()
{
    QTest::addColumn<QString>("link");   // the name under the data root that is a link out
    QTest::addColumn<QString>("target"); // what it points to, under the outside folder
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("stored"); // the score names its file, or the file is found by its place
    QTest::addColumn<bool>("wholeBook");
    const int image = static_cast<int>(LocalFileKind::image);
    const int song = static_cast<int>(LocalFileKind::song);
    const int accompaniment = static_cast<int>(LocalFileKind::accompaniment);
    const int recording = static_cast<int>(LocalFileKind::recording);
    // The outside folder has the layout of a book folder. With an empty target the book's folder
    // is itself the link to it, so a path such as 赞美诗/歌谱/x leads to 歌谱/x outside, although it
    // looks like a path in the data folder.
    QTest::newRow("linked book folder, one score") << "赞美诗"
                                                   << "" << image << true << false;
    QTest::newRow("linked book folder, whole book") << "赞美诗"
                                                    << "" << image << true << true;
    QTest::newRow("linked score folder") << "赞美诗/歌谱"
                                         << "歌谱" << image << true << false;
    QTest::newRow("linked recording folder") << "赞美诗/录音"
                                             << "录音" << recording << false << true;
    QTest::newRow("linked song file") << "music/1/1001.mp3"
                                      << "歌谱/1x.jpg" << song << true << false;
    // Nothing is stored on the score here, so the file is found from the id and the music folder;
    // the link is met on the way there.
    QTest::newRow("linked music folder, song") << "music"
                                               << "music" << song << false << false;
    QTest::newRow("linked music folder, accompaniment") << "music"
                                                        << "music" << accompaniment << false << true;
}

void ScoreControllerTest::deletingNeverFollowsALinkOut()
{
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(int, kind);
    QFETCH(bool, stored);
    QFETCH(bool, wholeBook);
    Screen screen;
    RecordedToasts toasts;
    const SongBookPtr book = addBook(1, QStringLiteral("赞美诗"), 1);
    const SongPtr score = book->songs.at(0);
    // gId leads to the song file and bId to the accompaniment, so these ids match the two mp3
    // files placed outside.
    score->gId = 1001;
    score->bId = 1002;
    // deleteLocalFiles() is given no score and works from the one on display, so that has to be
    // set first.
    QVERIFY(run(screen.score->displayScore(score)));

    // The outside folder holds every file a delete could reach through the link.
    const QString outside = screen.env.root() + QStringLiteral("/outside");
    const QString root = dataRootPath();
    const QString imageName = QFileInfo(SongBookStore::scoreImagePath(*score)).fileName();
    const QString recordingName = QFileInfo(SongBookStore::recordingFilePath(*score)).fileName();
    const QStringList outsideFiles = {QStringLiteral("歌谱/1x.jpg"), QStringLiteral("歌谱/") + imageName,
                                      QStringLiteral("录音/") + recordingName,
                                      QStringLiteral("music/1/1001.mp3"), QStringLiteral("music/1/1002.mp3")};
    // Each file holds its own name, so the check at the end notices a file that was replaced or
    // emptied as well as one that is gone.
    for (const QString& file : outsideFiles)
        QVERIFY(LibraryTest::writeFile(outside + QLatin1Char('/') + file, "outside " + file.toUtf8()));
    const QString linkPath = root + QLatin1Char('/') + link;
    // Only the folders above the link are made. QFile::link() fails if something already stands at
    // the link's own path.
    QVERIFY(QDir().mkpath(QFileInfo(linkPath).absolutePath()));
    QVERIFY(QFile::link(target.isEmpty() ? outside : outside + QLatin1Char('/') + target, linkPath));

    // The path a score would store, leading through the link. The recording row also gets a song
    // path here, but its stored flag is false, so the value goes unused.
    const QString linkedPath =
        kind == static_cast<int>(LocalFileKind::image)
            ? SongBookStore::scoreImagePath(*score)
            : SongBookStore::songAudioPathFor(
                  kind == static_cast<int>(LocalFileKind::accompaniment) ? score->bId : score->gId, root);
    if (stored) {
        if (kind == static_cast<int>(LocalFileKind::image))
            score->imagePath = linkedPath;
        else
            score->songPath = linkedPath;
    }
    QVERIFY(LibraryTest::finishes(
        screen.score->localFiles()->deleteLocalFiles(static_cast<LocalFileKind>(kind), wholeBook)));

    for (const QString& file : outsideFiles) {
        QFile kept(outside + QLatin1Char('/') + file);
        QVERIFY2(kept.open(QIODevice::ReadOnly), qPrintable(file));
        QCOMPARE(kept.readAll(), "outside " + file.toUtf8());
    }
    // A link that is itself the file may go; it never takes its target with it.
    if (link == QStringLiteral("music/1/1001.mp3"))
        QVERIFY(!QFileInfo(linkPath).isSymLink());
    // Every file of the book was kept: the user is not told it was deleted.
    if (wholeBook)
        QCOMPARE(toasts.texts(), QStringList{QStringLiteral("文件不在数据文件夹中，没有删除任何文件")});
}

// Follows the question through to its answer: asking alone opens a sheet, and the deletion runs
// when an action is chosen.
void ScoreControllerTest::deletingAWholeBookAsksFirst()
{
    Screen screen;
    RecordedToasts toasts;
    ScriptedSheets sheets;
    const SongBookPtr book = addBook(1, QStringLiteral("赞美诗"), 3);
    for (const auto& song : book->songs) {
        putImage(*song);
        song->imagePath = SongBookStore::scoreImagePath(*song);
    }
    QVERIFY(run(screen.score->displayScore(book->songs.at(0))));
    screen.score->localFiles()->confirmLocalFileDeletion(LocalFileKind::image);
    QCOMPARE(sheets.texts(QStringLiteral("confirm")),
             QStringList{QStringLiteral("您可以选择删除当前歌本中的所有歌谱或当前诗歌的歌谱。")});
    QCOMPARE(sheets.last()->actionLabels, (QStringList{QStringLiteral("删单首"), QStringLiteral("删整本")}));
    bool closes = false;
    // Index 1 is the second label, the whole book. The action's answer tells whether the sheet
    // closes.
    QVERIFY(LibraryTest::finishes(keep(sheets.last()->onAction(1), &closes)));
    QVERIFY(closes);
    // All three scores are checked though only the first was displayed, which tells this action
    // from the one for a single score.
    for (const auto& song : book->songs) {
        QVERIFY(!isFilePath(SongBookStore::scoreImagePath(*song)));
        QVERIFY(!song->imagePath);
    }
    QCOMPARE(toasts.texts().last(), QStringLiteral("删除完毕"));
}

void ScoreControllerTest::saveAsCopiesIntoTheChosenFolder()
{
    Screen screen;
    FakePlatform platform;
    // Sends the file dialog to the fake. No path is set on it yet, so the first save below counts
    // as a cancelled dialog.
    PluginRegistrar::setMainRegistrar(&platform.registrar);
    const SongBookPtr book = addBook(1, QStringLiteral("赞美诗"), 1);
    putImage(*book->songs.at(0));
    book->songs.at(0)->imagePath = SongBookStore::scoreImagePath(*book->songs.at(0));
    QVERIFY(run(screen.score->displayScore(book->songs.at(0))));
    // A cancelled dialog copies nothing.
    QVERIFY(!run(screen.score->localFiles()->saveScoreImageAs()));
    const QString folder = screen.env.root() + QStringLiteral("/export");
    platform.fileDialogs->nextPath = folder;
    QVERIFY(run(screen.score->localFiles()->saveScoreImageAs()));
    // The copy keeps the file name of the source; the dialog supplies just the folder.
    QVERIFY(isFilePath(folder + QLatin1Char('/') +
                       QFileInfo(SongBookStore::scoreImagePath(*book->songs.at(0))).fileName()));
    // The fake platform is a local object, so the global registrar must let go of it before the
    // function ends.
    PluginRegistrar::setMainRegistrar(nullptr);
}

// Creates a QCoreApplication without a GUI, which is enough here because no widget is shown and
// QTransform works without one.
QTEST_GUILESS_MAIN(ScoreControllerTest)
#include "tst_score_controller.moc"
