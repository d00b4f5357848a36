/*
 * Tests two keyboard features of the score view: slots that store a score under a function key and
 * bring it back, and automatic scrolling steered by the digit keys. The slot tests go through the
 * preferences and a TestBookStore, both rebuilt around each test by init and cleanup. The
 * scrolling tests give AutoScroll a FixedScrollTarget through a callback and mostly call tick by
 * hand, which makes offsets and durations exact.
 */
#include "app/core/preferences.h"
#include "app/core/registry.h"
#include "app/core/time_utils.h"
#include "app/library/browse_history_controller.h"
#include "app/library/song_book_store.h"
#include "app/viewer/auto_scroll.h"
#include "app/viewer/score_controller.h"
#include "app/viewer/score_scroll_target.h"
#include "app/viewer/score_shortcuts.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/test_book_store.h"
#include "tests/support/test_environment.h"
#include "tests/viewer/viewer_fakes.h"

#include <QCoro/QCoroTask>
#include <QTest>

namespace {
// A score view of a fixed height: it jumps to each animation's end at once.
class FixedScrollTarget : public ScoreScrollTarget
{
public:
    explicit FixedScrollTarget(double max) : m_max(max) {}
    double scrollOffset() const override { return m_offset; }
    double maxScrollOffset() const override { return m_max; }
    void animateScrollTo(double offset, int durationMs) override
    {
        // Records the offset as asked for, before the limit is applied. With a maximum of 0 a
        // request for 2 is listed as 2 while the view stays at 0.
        targets << offset;
        durations << durationMs;
        m_offset = qBound(0.0, offset, m_max);
    }
    QList<double> targets;
    QList<int> durations;

private:
    double m_max;
    double m_offset = 0.0;
};
} // namespace

class ScoreShortcutsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The environment comes first because the preferences and the book store are built on it;
        // cleanup takes them down in the opposite order.
        m_env = std::make_unique<TestEnvironment>();
        m_env->loadPrefs();
        m_bookStore.emplace();
        Registry::put<BrowseHistoryController>([]() { return new BrowseHistoryController(); });
    }
    void cleanup()
    {
        m_bookStore.reset();
        m_env.reset();
    }

    void storedScoreComesBack_data();
    void storedScoreComesBack();
    void brokenValuesDoNothing_data();
    void brokenValuesDoNothing();
    void emptySlotIsSilent();
    void digitsSetOneTimerAndItsSpeed();
    void shortScoreStopsAfterOneTick();
    void offScreenTicksKeepRunning();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::optional<TestBookStore> m_bookStore;
    // Valid only between init and cleanup, as the optional is empty outside them.
    SongBookStore* bookStore() const { return m_bookStore->get(); }
};

void ScoreShortcutsTest::storedScoreComesBack_data()
{
    QTest::addColumn<QString>("bookName");
    QTest::addColumn<bool>("appendix");
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QString>("stored");
    // The stored form is an f for an appendix song, the number, the letters, an underscore and the
    // book name: an appendix song 7 with letter b becomes f7b_赞美诗.
    QTest::newRow("plain") << QStringLiteral("赞美诗") << false << QString() << QStringLiteral("7_赞美诗");
    QTest::newRow("appendix with letters")
        << QStringLiteral("赞美诗") << true << QStringLiteral("b") << QStringLiteral("f7b_赞美诗");
    // From here on the book names contain or start with punctuation, which has to survive the way
    // through the preference unchanged.
    QTest::newRow("hyphen inside") << QStringLiteral("新-编") << false << QString()
                                   << QStringLiteral("7_新-编");
    QTest::newRow("middle dot first")
        << QStringLiteral("·短歌") << false << QString() << QStringLiteral("7_·短歌");
    QTest::newRow("hyphen first") << QStringLiteral("-开头") << true << QString()
                                  << QStringLiteral("f7_-开头");
    QTest::newRow("enumeration comma")
        << QStringLiteral("诗、歌") << false << QStringLiteral("a") << QStringLiteral("7a_诗、歌");
}

void ScoreShortcutsTest::storedScoreComesBack()
{
    QFETCH(QString, bookName);
    QFETCH(bool, appendix);
    QFETCH(QString, letters);
    QFETCH(QString, stored);
    RecordedToasts toasts;
    auto other = SongBookPtr::create(1, QStringLiteral("另一本"), 0);
    other->songsLoadedAt = nowSeconds();
    // A song of another book is on display first, so recalling the slot has to change the book as
    // well.
    makeScore(other, 1001, 1);
    bookStore()->append(other);
    auto book = SongBookPtr::create(2, bookName, 0);
    book->songsLoadedAt = nowSeconds();
    // A different song stands first in the wanted book, so taking the first song instead of
    // matching the number would be noticed.
    makeScore(book, 2001, 8);
    const SongPtr wanted = makeScore(book, 2002, 7, letters, appendix, QStringLiteral("奇异恩典"));
    bookStore()->append(book);

    ScoreShortcuts::store(QStringLiteral("F3"), wanted);
    QCOMPARE(getStringPref(QStringLiteral("ShortcutF3")), stored);
    QCOMPARE(toasts.texts(), QStringList{QStringLiteral("按下F3将切换到 奇异恩典")});

    ScoreController controller;
    QVERIFY(QCoro::waitFor(controller.displayScore(other->songs.constFirst())));
    ScoreShortcuts::recall(QStringLiteral("F3"), controller);
    // Recall returns before the score has changed, hence the wait. The pointers are compared: it
    // must be the very song of the store, not an equal copy.
    QVERIFY(waitUntil([&]() { return controller.displayedScore() == wanted; }, 2000));
}

void ScoreShortcutsTest::brokenValuesDoNothing_data()
{
    QTest::addColumn<QString>("value");
    // Each value breaks one part of the form: an empty book, no digits after the f, a letter
    // beyond f, text in front, no separator. None may be read as a partial match.
    QTest::newRow("no book") << QStringLiteral("12_");
    QTest::newRow("no number") << QStringLiteral("f_赞美诗");
    QTest::newRow("letter outside a to f") << QStringLiteral("12g_赞美诗");
    QTest::newRow("text before") << QStringLiteral("x12_赞美诗");
    QTest::newRow("no underscore") << QStringLiteral("12赞美诗");
}

void ScoreShortcutsTest::brokenValuesDoNothing()
{
    QFETCH(QString, value);
    QVERIFY(!ScoreShortcuts::parse(value));
}

void ScoreShortcutsTest::emptySlotIsSilent()
{
    RecordedToasts toasts;
    ScoreController controller;
    // A null song must leave the slot unwritten, and recalling a slot that was not stored must
    // change nothing; neither shows a message.
    ScoreShortcuts::store(QStringLiteral("F2"), SongPtr());
    ScoreShortcuts::recall(QStringLiteral("F4"), controller);
    QVERIFY(toasts.toasts.isEmpty());
    QVERIFY(!Preferences::instance().contains(QStringLiteral("ShortcutF2")));
    QVERIFY(!controller.displayedScore());
}

void ScoreShortcutsTest::digitsSetOneTimerAndItsSpeed()
{
    FixedScrollTarget view(1000);
    AutoScroll scroll([&view]() { return &view; });
    QCOMPARE(scroll.speed(), 10.0);
    // Zero stops the scrolling and so starts nothing when it is not running.
    scroll.digitPressed(0);
    QVERIFY(!scroll.isRunning());
    // The speed is twice the digit, so 5 gives the 10 that is also the default, and 9 gives 18.
    // Pressing 9 while the timer runs changes the speed without a second start.
    scroll.digitPressed(5);
    QCOMPARE(scroll.speed(), 10.0);
    scroll.digitPressed(9);
    QVERIFY(scroll.isRunning());
    QCOMPARE(scroll.timerStarts(), 1);
    QCOMPARE(scroll.speed(), 18.0);
    // Called directly; no event loop runs in between, so the timer adds no tick of its own. Each
    // tick aims at offset plus speed: 0 + 18, then 18 + 18.
    scroll.tick();
    scroll.tick();
    QCOMPARE(view.targets, QList<double>({18.0, 36.0}));
    QCOMPARE(view.durations, QList<int>({300, 300}));
    scroll.digitPressed(0);
    QVERIFY(!scroll.isRunning());
}

void ScoreShortcutsTest::shortScoreStopsAfterOneTick()
{
    FixedScrollTarget view(0);
    AutoScroll scroll([&view]() { return &view; });
    scroll.digitPressed(1);
    // With nothing to scroll the tick still asks for 0 + 2, the view stays at 0, and reaching the
    // end stops the timer.
    scroll.tick();
    QCOMPARE(view.targets, QList<double>{2.0});
    QVERIFY(!scroll.isRunning());
}

void ScoreShortcutsTest::offScreenTicksKeepRunning()
{
    // A null target stands for a score not on screen. The callback reads this variable at each
    // tick, so a view set later is picked up by the running timer, and its first step is 2 x 3 =
    // 6.
    ScoreScrollTarget* shown = nullptr;
    AutoScroll scroll([&shown]() { return shown; });
    scroll.digitPressed(3);
    scroll.tick();
    QVERIFY(scroll.isRunning());
    FixedScrollTarget view(100);
    shown = &view;
    QVERIFY(waitUntil([&]() { return !view.targets.isEmpty(); }, 2000));
    QCOMPARE(view.targets.constFirst(), 6.0);
}

// Runs without a GUI application, which is enough as the scroll target is no widget.
QTEST_GUILESS_MAIN(ScoreShortcutsTest)
#include "tst_score_shortcuts.moc"
