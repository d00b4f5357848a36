/*
 * Presses real keys in a visible window and checks what the registered score hot keys do to
 * scrolling, side panels, the displayed score, auto-scroll, playback and projection. init() builds
 * a book of three scores, shows the middle one and registers the table on an InAppHotKeys object.
 * Small recording classes take the place of the scroll view, playback and projection, so each
 * press leaves a trace to compare. Keys enter through the native window, which lets a focused line
 * edit or an open sheet take them first.
 */
#include "app/core/preferences.h"
#include "app/core/registry.h"
#include "app/core/sheet_service.h"
#include "app/core/time_utils.h"
#include "app/library/browse_history_controller.h"
#include "app/library/song_book_store.h"
#include "app/shell/home_controller.h"
#include "app/shell/ui/score_hot_keys.h"
#include "app/shell/widget_services.h"
#include "app/viewer/auto_scroll.h"
#include "app/viewer/score_controller.h"
#include "app/viewer/score_outputs.h"
#include "app/viewer/score_playback.h"
#include "app/viewer/score_scroll_target.h"
#include "plugins/hot_keys/in_app_hot_keys.h"
#include "plugins/media_keys/media_key_feed.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/test_book_store.h"
#include "tests/support/test_environment.h"
#include "tests/viewer/viewer_fakes.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

namespace {
class RecordingScrollTarget : public ScoreScrollTarget
{
public:
    // Fixed, and not moved by animateScrollTo, so every step is reckoned from 100.
    double scrollOffset() const override { return 100.0; }
    double maxScrollOffset() const override { return 500.0; }
    void animateScrollTo(double offset, int) override { targets << offset; }
    QList<double> targets;
};

class CountingPlayback : public ScorePlayback
{
public:
    void togglePlayCurrentScore() override { calls << QStringLiteral("toggle"); }
    void playPrevious() override { calls << QStringLiteral("previous"); }
    void playNext() override { calls << QStringLiteral("next"); }
    QStringList calls;
};
class CountingProjection : public ScoreProjection
{
public:
    void startProjection() override { ++starts; }
    void closeProjectionWindows() override { ++closes; }
    int starts = 0;
    int closes = 0;
};
} // namespace

class ScoreHotKeysTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void tableHoldsSixtyDistinctRowsInOrder();
    void keysReachTheirActions_data();
    void keysReachTheirActions();
    void bothDigitRowsSetTheAutoScroll();
    void ctrlF2StoresAndF2Recalls();
    void focusedLineEditKeepsItsEditingKeys();
    void mediaKeyActsOnce();
    void openSheetKeepsEscape();

private:
    // Sent to the QWindow and not to a widget, so Qt picks the receiver by focus, as it does for a
    // typed key.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_window->windowHandle(), Qt::Key(key), modifiers);
    }

    std::unique_ptr<TestEnvironment> m_env;
    // Optional, so that the store can be built after the environment and destroyed before it.
    std::optional<TestBookStore> m_bookStore;
    SongBookStore* bookStore() const { return m_bookStore->get(); }
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window through its parent; never deleted here.
    QLineEdit* m_edit = nullptr;
    std::unique_ptr<InAppHotKeys> m_hotKeys;
    // This and m_home are plain owning pointers, which cleanup() deletes at a fixed point in its
    // order.
    ScoreController* m_score = nullptr;
    HomeController* m_home = nullptr;
    QStringList m_opened;
    std::unique_ptr<RecordingScrollTarget> m_view;
    SongBookPtr m_book;
};

void ScoreHotKeysTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_env->loadPrefs();
    m_bookStore.emplace();
    Registry::put<BrowseHistoryController>([]() { return new BrowseHistoryController(); });
    m_book = SongBookPtr::create(1, QStringLiteral("赞美诗"), 0);
    m_book->songsLoadedAt = nowSeconds();
    // Gives ids 101 to 103 with numbers 1 to 3.
    for (int no = 1; no <= 3; ++no)
        makeScore(m_book, 100 + no, no);
    bookStore()->append(m_book);

    m_score = new ScoreController();
    // Index 1 is id 102, the middle score, so both a previous and a next one exist for the arrow
    // keys.
    QVERIFY(QCoro::waitFor(m_score->displayScore(m_book->songs.at(1))));
    m_view = std::make_unique<RecordingScrollTarget>();
    // The controller is handed a raw pointer, so m_view has to outlive it.
    m_score->setScrollTarget(m_view.get());
    m_home = new HomeController();
    m_opened.clear();
    for (auto kind : {HomeController::SidePanel::sideMenu, HomeController::SidePanel::history}) {
        // The factory notes which panel was asked for and returns a bare QObject, so no real panel
        // is built.
        m_home->sidePanels()->setFactory(kind, [this, kind]() {
            m_opened << (kind == HomeController::SidePanel::sideMenu ? QStringLiteral("menu")
                                                                     : QStringLiteral("history"));
            return new QObject(m_home);
        });
    }
    m_window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_window.get());
    m_edit = new QLineEdit(m_window.get());
    layout->addWidget(m_edit);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Focus goes to the window itself, because the line edit would take Home and End for its own
    // cursor.
    m_window->setFocus();
    m_hotKeys = std::make_unique<InAppHotKeys>();
    // The ScoreHotKeys object ends with this statement; the registered actions live on in
    // m_hotKeys.
    ScoreHotKeys(m_score, m_home, {}).registerAll(*m_hotKeys);
}

void ScoreHotKeysTest::cleanup()
{
    // The hot keys go first because they act on the score and the home. The score goes before the
    // scroll target it points to, and the environment goes last.
    m_hotKeys.reset();
    m_window.reset();
    delete m_home;
    delete m_score;
    m_view.reset();
    m_bookStore.reset();
    m_env.reset();
}

void ScoreHotKeysTest::tableHoldsSixtyDistinctRowsInOrder()
{
    const auto rows = ScoreHotKeys(m_score, m_home, {}).rows();
    QCOMPARE(rows.size(), 60);
    QSet<QPair<quint32, int>> seen;
    // A row is identified by usage and modifiers together; two rows sharing both would leave fewer
    // than 60 in the set.
    for (const auto& row : rows)
        seen.insert({row.usage, int(row.modifiers)});
    QCOMPARE(seen.size(), 60);
    QList<quint32> tail;
    // Rows 22 to 59 are 38 rows. The mask keeps the low 16 bits of the usage, the id without its
    // page.
    for (int i = 22; i < 60; ++i)
        tail << (rows.at(i).usage & 0xFFFF);
    QList<quint32> expected;
    for (quint32 id = 0x3B; id <= 0x43; ++id)
        expected << id;
    // Doubles the nine ids to 18. With the two blocks of ten below that makes 38, the length of
    // the tail.
    expected += expected;
    // The highest id of its block stands first in the table, so it cannot be part of the loop that
    // follows.
    expected << 0x62;
    for (quint32 id = 0x59; id <= 0x61; ++id)
        expected << id;
    expected << 0x27;
    for (quint32 id = 0x1E; id <= 0x26; ++id)
        expected << id;
    QCOMPARE(tail, expected);
    // Every row must also have been accepted at registration, not just listed.
    QCOMPARE(m_hotKeys->registeredHotKeys().size(), 60);
}

void ScoreHotKeysTest::keysReachTheirActions_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QList<double>>("scrolls");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<qint64>("shownId");
    const int ctrl = Qt::ControlModifier;
    // The step is 20: from the fixed offset of 100, Ctrl+Up asks for 80 and Ctrl+Down for 120.
    QTest::newRow("Ctrl+Up") << int(Qt::Key_Up) << ctrl << QList<double>{80.0} << QStringList()
                             << qint64(102);
    QTest::newRow("Ctrl+Down") << int(Qt::Key_Down) << ctrl << QList<double>{120.0} << QStringList()
                               << qint64(102);
    QTest::newRow("Home") << int(Qt::Key_Home) << 0 << QList<double>{0.0} << QStringList() << qint64(102);
    QTest::newRow("End") << int(Qt::Key_End) << 0 << QList<double>{500.0} << QStringList() << qint64(102);
    // Without Ctrl nothing may scroll, open or change.
    QTest::newRow("Up alone is no hot key")
        << int(Qt::Key_Up) << 0 << QList<double>() << QStringList() << qint64(102);
    QTest::newRow("Ctrl+M") << int(Qt::Key_M) << ctrl << QList<double>()
                            << QStringList{QStringLiteral("menu")} << qint64(102);
    QTest::newRow("Ctrl+H") << int(Qt::Key_H) << ctrl << QList<double>()
                            << QStringList{QStringLiteral("history")} << qint64(102);
    QTest::newRow("Ctrl+Right") << int(Qt::Key_Right) << ctrl << QList<double>() << QStringList()
                                << qint64(103);
    QTest::newRow("Ctrl+Left") << int(Qt::Key_Left) << ctrl << QList<double>() << QStringList()
                               << qint64(101);
}

void ScoreHotKeysTest::keysReachTheirActions()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QList<double>, scrolls);
    QFETCH(QStringList, opened);
    QFETCH(qint64, shownId);
    m_window->setFocus();
    press(key, Qt::KeyboardModifiers(modifiers));
    // Changing the score may finish after the key press, so this polls. Rows that expect 102 pass
    // at once.
    QTRY_COMPARE(m_score->displayedScore()->id, shownId);
    QCOMPARE(m_view->targets, scrolls);
    QCOMPARE(m_opened, opened);
}

void ScoreHotKeysTest::bothDigitRowsSetTheAutoScroll()
{
    // The keypad modifier tells the number pad's 5 from the one in the top row.
    press(Qt::Key_5, Qt::ControlModifier | Qt::KeypadModifier);
    QVERIFY(m_score->autoScroll()->isRunning());
    QCOMPARE(m_score->autoScroll()->speed(), 10.0);
    press(Qt::Key_9, Qt::ControlModifier);
    // The speed is twice the digit: 5 gave 10 and 9 gives 18.
    QCOMPARE(m_score->autoScroll()->speed(), 18.0);
    // A new speed while running must not start the timer a second time.
    QCOMPARE(m_score->autoScroll()->timerStarts(), 1);
    // Zero stops the scrolling instead of setting a speed of 0.
    press(Qt::Key_0, Qt::ControlModifier | Qt::KeypadModifier);
    QVERIFY(!m_score->autoScroll()->isRunning());
}

void ScoreHotKeysTest::ctrlF2StoresAndF2Recalls()
{
    RecordedToasts toasts;
    press(Qt::Key_F2, Qt::ControlModifier);
    // The stored text is the song's number, an underscore and the book's name.
    QCOMPARE(getStringPref(QStringLiteral("ShortcutF2")), QStringLiteral("2_赞美诗"));
    QCOMPARE(toasts.texts(), QStringList{QStringLiteral("按下F2将切换到 诗歌2")});
    // Moves away to id 101 first, so that the recall has something to change.
    QVERIFY(QCoro::waitFor(m_score->displayScore(m_book->songs.at(0))));
    press(Qt::Key_F2);
    QTRY_COMPARE(m_score->displayedScore()->id, qint64(102));
    // Storing shows a toast, recalling does not.
    QCOMPARE(toasts.texts().size(), 1);
}

void ScoreHotKeysTest::focusedLineEditKeepsItsEditingKeys()
{
    m_edit->setText(QStringLiteral("赞美"));
    m_edit->setFocus();
    // Behind both characters, so that Home visibly moves the cursor from 2 to 0.
    m_edit->setCursorPosition(2);
    press(Qt::Key_Home);
    QCOMPARE(m_edit->cursorPosition(), 0);
    QVERIFY(m_view->targets.isEmpty());
    // Keys a text input has no use for still act.
    press(Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(m_opened, QStringList{QStringLiteral("menu")});
}

void ScoreHotKeysTest::mediaKeyActsOnce()
{
    const auto playback = std::make_shared<CountingPlayback>();
    Registry::Serving<ScorePlayback> serving(playback);
    // The media-key feed of the host starts before the page registers its keys.
    MediaKeyFeed feed;
    // init() has registered the same table once already. If this second round added to the first,
    // three presses would record more than three calls.
    ScoreHotKeys(m_score, m_home, {}).registerAll(*m_hotKeys);
    // QTest has no text for media keys, so the presses go to the window as events.
    for (const int key : {Qt::Key_MediaTogglePlayPause, Qt::Key_MediaPlay, Qt::Key_MediaNext}) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window->windowHandle(), &down);
    }
    // The play/pause key and the play key both toggle.
    QCOMPARE(playback->calls,
             QStringList({QStringLiteral("toggle"), QStringLiteral("toggle"), QStringLiteral("next")}));
}

void ScoreHotKeysTest::openSheetKeepsEscape()
{
    const auto projection = std::make_shared<CountingProjection>();
    Registry::Serving<ScoreProjection> serving(projection);
    press(Qt::Key_Escape);
    // The baseline: with no sheet open, Escape reaches the projection.
    QCOMPARE(projection->closes, 1);

    // A real sheet over the window: Escape closes the sheet, not the projection.
    WidgetServices::install(m_window.get());
    bool closed = false;
    SheetRequest request;
    request.onClose = [&closed]() { closed = true; };
    SheetService::instance()->showConfirmSheet(QStringLiteral("提示"), request);
    // Escape is pressed only once some widget holds the focus to receive it.
    QTRY_VERIFY(QApplication::focusWidget());
    press(Qt::Key_Escape);
    QTRY_VERIFY(closed);
    // A count of 2 would mean that the key had passed through the sheet.
    QCOMPARE(projection->closes, 1);
}

QTEST_MAIN(ScoreHotKeysTest)
#include "tst_score_hot_keys.moc"
