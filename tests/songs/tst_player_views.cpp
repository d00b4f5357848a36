/*
 * Exercises the player's widgets against a real PlayController whose backend calls are recorded by
 * a PlayerRig. Every test gets a fresh environment, rig, controller and window from init() and
 * loses them in cleanup(). Songs mostly come from item(), which puts a file on disk for them, and
 * are started by waiting on playSong(); the tests then look at the widgets, the controller's state
 * or the backend's list of calls. Changes that arrive through events or layout are polled with
 * waitUntil(), while direct ones are compared at once. Tests of code that gets no controller as an
 * argument first put one in the Registry.
 */
#include "app/core/app_environment.h"
#include "app/core/event_bus.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/core/time_utils.h"
#include "app/core/toast_util.h"
#include "app/library/song_book_store.h"
#include "app/platform/plugin_registrar.h"
#include "app/shell/widget_services.h"
#include "app/songs/model/play_event.h"
#include "app/songs/play_controller.h"
#include "app/songs/song_list_page_opener.h"
#include "app/songs/ui/mini_player_bar.h"
#include "app/songs/ui/play_list_panel.h"
#include "app/songs/ui/play_view.h"
#include "app/songs/ui/player_control_bar.h"
#include "app/songs/ui/same_name_songs_sheet.h"
#include "app/songs/ui/score_player_hookup.h"
#include "app/songs/ui/sleep_timer_dialog.h"
#include "app/viewer/score_controller.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/bottom_sheet_panel.h"
#include "app/widgets/sheet_overlay.h"
#include "plugins/media_keys/media_key_feed.h"
#include "tests/support/fake_login_guard.h"
#include "tests/support/player_rig.h"
#include "tests/support/test_book_store.h"
#include "tests/support/test_environment.h"
#include "tests/support/widget_stacking.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

using namespace std::chrono_literals;

// Qt Test runs the private slots in the order they are declared here. A slot ending in _data only
// fills the table for the slot of the same name, which then runs once per row, each time between
// its own init() and cleanup(), so rows don't share a controller or window.
class PlayerViewsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void miniBarFollowsThePlayState();
    void seekRowFollowsTheChoiceAndKeepsIt();
    void markButtonAppearsAndGoesWithTheItem();
    void playListHeight_data();
    void playListHeight();
    void deletingThePlayingRowLeavesItPlaying();
    void controlBarPlayStartsThePageListOverAPausedScoreSong();
    void progressMovesTheSliderWithoutSeeking();
    void playViewSwitchesLayoutWithItsWidth();
    void sleepTimerDialogOffersCancelOnlyWhileSet();
    void playerSheetFillsTheWindowBeneathToastsAndTheSleepTimer();
    void likeButtonShowsAThumbUp_data();
    void likeButtonShowsAThumbUp();
    void addToSongListButtonShowsTheSongIsInAList_data();
    void addToSongListButtonShowsTheSongIsInAList();
    void wideSeekRowGivesTheBlankButtonTwiceTheWidth();
    void miniBarModeGlyphStaysVisibleOnHover();
    void miniBarCentreTapOpensThePlayerInsideAPressTakingArea();
    void serviceTextsAreShownAsPlainText();
    void hidingTheMainWindowStopsAPausedSong();
    void contentViewsComeFromTheRoomsServingThem();
    void eachPlayEventReachesTheScoreScreenOnce();
    void shownScoreTakesOverTheMainPlayer_data();
    void shownScoreTakesOverTheMainPlayer();
    void mediaKeyInAWindowOfTheAppReachesThePlayer();
    void sameNamePopUpPlaysTheChosenRowAndKeepsOpenForACopyWithoutFile();
    void everyPlayerGlyphDraws_data();
    void everyPlayerGlyphDraws();
    void menuMySongListsOpensTheirTabAndLeaves_data();
    void menuMySongListsOpensTheirTabAndLeaves();

private:
    // Makes a song whose file exists under the data root. An empty name is replaced by one built
    // from the id.
    MusicPtr item(qint64 id, const QString& name = QString());

    // The rig is declared after the environment so that, even without cleanup(), it would be
    // destroyed first.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<PlayerRig> m_rig;
    // Borrowed from m_rig, and valid only between init() and cleanup().
    PlayController* m_controller = nullptr;
    // Owned by this class through a bare pointer: cleanup() deletes it, and with it any child
    // widget a test left open.
    QWidget* m_window = nullptr;
};

// Builds from the bottom up: environment, preferences, rig, then the window the widgets are placed
// in. cleanup() takes these down in the opposite order.
void PlayerViewsTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_env->loadPrefs();
    m_rig = std::make_unique<PlayerRig>();
    m_controller = m_rig->controller();
    // Set again for each test's new controller, so a test that installs its own lookups, as
    // miniBarFollowsThePlayState() does, doesn't change the next one.
    m_controller->setLookups(PlayerRig::offlineLookups());
    m_window = new QWidget;
    m_window->resize(600, 700);
    m_window->show();
    setAppRootWidget(m_window);
}

void PlayerViewsTest::cleanup()
{
    // The window goes first because its children were built with the controller, which must still
    // exist while they are destroyed. Widgets a test kept on its stack are already gone by now and
    // have removed themselves from the window's children, so nothing is deleted twice.
    delete m_window;
    m_rig.reset();
    m_controller = nullptr;
    m_env.reset();
}

// The id does three jobs: it names the file, fills imageId and fills no. For example, item(2)
// gives "2.mp3" under the data root and the name "歌2". Calling it twice with one id in a test
// yields two items on the same file. musicId isn't set here.
MusicPtr PlayerViewsTest::item(qint64 id, const QString& name)
{
    const QString path = joinPath(dataRootPath(), QStringLiteral("%1.mp3").arg(id));
    // QFile::open() creates the file but not its directory, so the path has to exist first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Opening for writing is enough to create the file, or to empty an existing one. It stays at
    // zero bytes and is closed when the function returns.
    file.open(QIODevice::WriteOnly);
    Music music;
    music.imageId = id;
    music.no = id;
    music.name = name.isEmpty() ? QStringLiteral("歌%1").arg(id) : name;
    music.localFile = path;
    return makeMusicItem(music);
}

// Follows the bar through play, pause, a failed download and posted events. isVisibleTo(m_window)
// asks whether the bar itself is shown within the window, whatever the state of the window on the
// screen.
void PlayerViewsTest::miniBarFollowsThePlayState()
{
    MiniPlayerBar bar(m_controller, m_window);
    QVERIFY(!bar.isVisibleTo(m_window));
    QCoro::waitFor(m_controller->playSong(item(1), PlaySource::main));
    QVERIFY(waitUntil([&]() { return bar.isVisibleTo(m_window); }));
    m_controller->pausePlayback();
    QVERIFY(waitUntil([&]() { return !bar.isVisibleTo(m_window); }));
    QVERIFY(!bar.downloadMark()->isVisibleTo(m_window));
    // This replaces the whole set of lookups from init(), and only songDownloadUrl is filled in.
    PlayController::Lookups lookups;
    lookups.songDownloadUrl = [](qint64) { return QString(); }; // no address: the download fails at once
    m_controller->setLookups(lookups);
    // Without a localFile the item has nothing to play from disk, so it has to go through the
    // download lookup above.
    Music missing;
    missing.musicId = 77;
    m_controller->downloadSongFromPlayer(makeMusicItem(missing));
    QVERIFY(waitUntil([&]() { return m_controller->stateIcon() == PlayController::kIconDownloadFailed; }));
    QVERIFY(waitUntil([&]() { return !bar.isVisibleTo(m_window); }));
    // The event is posted by hand, so the bar's answer to a running download can be seen without
    // one. It must show the bar although nothing has resumed playing.
    postAppEvent(PlayEvent{PlayEventKind::downloading, PlaySource::main, m_controller->currentMusic()});
    QVERIFY(waitUntil([&]() { return bar.isVisibleTo(m_window); }));
    QVERIFY(bar.downloadMark()->isVisibleTo(m_window));
    postAppEvent(PlayEvent{PlayEventKind::failed, PlaySource::main, m_controller->currentMusic()});
    QVERIFY(waitUntil([&]() { return !bar.isVisibleTo(m_window); }));
}

void PlayerViewsTest::seekRowFollowsTheChoiceAndKeepsIt()
{
    PlayView view(m_controller, m_window);
    view.show();
    // The row is hidden by default. Setting the option shows it and writes the preference within
    // the same call, which is why nothing here waits.
    QVERIFY(!view.seekRow()->isVisible());
    m_controller->viewOptions()->setShowSeekButtons(true);
    QVERIFY(view.seekRow()->isVisible());
    QCOMPARE(PrefKeys::PlayViewShowSeekButton.get(), true);
    // A new controller (the next start) reads the choice back.
    PlayController next;
    next.start();
    QVERIFY(next.viewOptions()->showSeekButtons());
}

// The button named markPositionButton sets a mark at the current position, and markButton() then
// appears with that time as its text.
void PlayerViewsTest::markButtonAppearsAndGoesWithTheItem()
{
    PlayView view(m_controller, m_window);
    view.show();
    m_controller->viewOptions()->setShowSeekButtons(true);
    QCoro::waitFor(m_controller->playSong(item(1), PlaySource::main));
    auto* blank = view.findChild<QPushButton*>(QStringLiteral("markPositionButton"));
    blank->click();
    QVERIFY(!view.markButton()->isVisible()); // no position text yet
    // The length comes first and the position second: 12 s into 60 s gives the text "00:12" below.
    m_controller->handlePlayerPosition(60s, 12s);
    blank->click();
    QVERIFY(view.markButton()->isVisible());
    QCOMPARE(view.markButton()->text(), QStringLiteral("00:12"));
    // A mark belongs to one item, so starting another one has to take it away.
    QCoro::waitFor(m_controller->playSong(item(2), PlaySource::main));
    QVERIFY(!view.markButton()->isVisible());
}

// The first row checks the upper limit of the panel's height, the second a list short enough to
// stay below it.
void PlayerViewsTest::playListHeight_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("height");
    QTest::newRow("twenty items are capped") << 20 << 500;
    QTest::newRow("three items") << 3 << 200;
}

void PlayerViewsTest::playListHeight()
{
    QFETCH(int, count);
    QFETCH(int, height);
    QList<MusicPtr> list;
    for (int i = 1; i <= count; ++i)
        list << item(i);
    m_controller->playList()->replace(list);
    // Filling the play list doesn't make any of its items current, and without a current item the
    // opener returns null.
    QVERIFY(!openPlayListPanel(m_controller, m_window)); // nothing current yet
    // Playing the last item makes the expected highlight count - 1, which is 19 for twenty items
    // and 2 for three. An index stuck at the first row would therefore show up.
    QCoro::waitFor(m_controller->playSong(list.constLast(), PlaySource::song));
    QPointer<PlayListPanel> panel = openPlayListPanel(m_controller, m_window);
    QVERIFY(panel);
    QCOMPARE(panel->height(), height);
    // Along the bottom of the window, as wide as it, also after a resize.
    m_window->resize(640, 720);
    // The panel's lower left corner, mapped into the window, has to be the window's own: after the
    // resize to 640 by 720 that is (0, 720). Polled because the panel follows the resize through
    // events.
    QVERIFY(waitUntil([&]() {
        return panel->mapTo(m_window, QPoint(0, panel->height())) == QPoint(0, m_window->height()) &&
               panel->width() == m_window->width();
    }));
    QCOMPARE(panel->highlightedIndex(), count - 1);
    QCOMPARE(panel->list()->count(), count);
    panel->close();
}

// Removing the current song's row changes the list only. The song stays current and keeps playing
// although the list no longer holds it.
void PlayerViewsTest::deletingThePlayingRowLeavesItPlaying()
{
    const QList<MusicPtr> list{item(1), item(2), item(3)};
    m_controller->playList()->replace(list);
    QCoro::waitFor(m_controller->playSong(list.at(1), PlaySource::song));
    QPointer<PlayListPanel> panel = openPlayListPanel(m_controller, m_window);
    // Rows are numbered from zero, so removeRow1 belongs to list.at(1), the song being played.
    panel->findChild<QAbstractButton*>(QStringLiteral("removeRow1"))->click();
    QCOMPARE(panel->items().size(), 2);
    QCOMPARE(m_controller->playList()->items(), QList<MusicPtr>({list.at(0), list.at(2)}));
    QVERIFY(m_controller->isPlayerPlaying());
    QCOMPARE(m_controller->currentMusic(), list.at(1));
    QCoro::waitFor(m_controller->playNext());
    QCOMPARE(m_controller->currentMusic(), list.at(2)); // index 0 + 1 of what remains
    panel->close();
}

// The bar's play button has two outcomes. With nothing current, or with a song started as
// PlaySource::main, it runs the page's callback; with a song started as PlaySource::song, it
// toggles that song.
void PlayerViewsTest::controlBarPlayStartsThePageListOverAPausedScoreSong()
{
    int pagePlays = 0;
    PlayerControlBar bar(
        m_controller, [&pagePlays]() { ++pagePlays; }, m_window);
    bar.pressPlay(); // nothing current
    QCOMPARE(pagePlays, 1);
    auto scoreSong = item(1);
    QCoro::waitFor(m_controller->playSong(scoreSong, PlaySource::main));
    m_controller->pausePlayback();
    // The callback only counts here, so the score's song has to stay paused: pressing play must
    // not resume it in place of the page's list.
    bar.pressPlay();
    QCOMPARE(pagePlays, 2);
    QVERIFY(m_controller->isPlayerPaused());
    QCoro::waitFor(m_controller->playSong(item(2), PlaySource::song));
    bar.pressPlay(); // the page's own list toggles
    QCOMPARE(pagePlays, 2);
    QVERIFY(m_controller->isPlayerPaused());
}

void PlayerViewsTest::progressMovesTheSliderWithoutSeeking()
{
    PlayView view(m_controller, m_window);
    view.show();
    QCoro::waitFor(m_controller->playSong(item(1), PlaySource::main));
    m_controller->handlePlayerPosition(100s, 50s);
    // 50 s of 100 s gives 500, so the slider counts thousandths of the length.
    QCOMPARE(view.slider()->value(), 500);
    // Moving the slider to follow playback must not be taken for a user's drag, or each position
    // report would send a seek back to the backend.
    QVERIFY(m_rig->backend()->calls.filter(QStringLiteral("seek")).isEmpty());
    // triggerAction() goes the way a user's page step does and emits actionTriggered, which a
    // plain setValue() doesn't. It must lead to exactly one seek.
    view.slider()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(m_rig->backend()->calls.filter(QStringLiteral("seek")).size(), 1);
}

// At a width of 900 the score and the lyrics are both visible. At 500 only the selected one is,
// and the tab buttons choose between them; tab 1 is the lyrics.
void PlayerViewsTest::playViewSwitchesLayoutWithItsWidth()
{
    PlayView view(m_controller, m_window);
    view.resize(900, 600);
    view.show();
    QVERIFY(waitUntil([&]() { return view.isWideLayout(); }));
    QVERIFY(view.scoreView()->isVisible() && view.lyricView()->isVisible());
    view.resize(500, 600);
    QVERIFY(waitUntil([&]() { return !view.isWideLayout(); }));
    QVERIFY(view.scoreView()->isVisible());
    QVERIFY(!view.lyricView()->isVisible());
    view.findChild<QPushButton*>(QStringLiteral("lyricTab"))->click();
    QCOMPARE(m_controller->viewOptions()->selectedTab(), 1);
    QVERIFY(view.lyricView()->isVisible());
    // The QPointer would turn null if closing the sheet deleted the score view along with it.
    QPointer<QWidget> kept = view.scoreView();
    QWidget* sheet = openPlayerView(m_controller, m_window);
    QVERIFY(sheet);
    sheet->close();
    QVERIFY(kept); // the content views outlive the sheet
}

void PlayerViewsTest::sleepTimerDialogOffersCancelOnlyWhileSet()
{
    // A QPointer, because the panel deletes itself once an action is accepted. The test relies on
    // it turning null to see that the dialog has closed.
    QPointer<BottomSheetPanel> panel = showSleepTimerDialog(m_controller->sleepTimer(), m_window);
    QVERIFY(!panel->findChild<QPushButton*>(QStringLiteral("sheetAction1")));
    auto* field = panel->findChild<QLineEdit*>(QStringLiteral("sleepMinutes"));
    // Input that isn't a number must leave the dialog open and the text there to be corrected.
    field->setText(QStringLiteral("abc"));
    panel->pressAction(0);
    QVERIFY(panel && panel->isVisible());
    field->setText(QStringLiteral("30"));
    panel->pressAction(0);
    QVERIFY(waitUntil([&]() { return !panel; }));
    QVERIFY(m_controller->sleepTimer()->isActive());
    // While the timer is set, the dialog opens with its minutes filled in and offers a second
    // action, number 1, which cancels it. After that the field is empty again.
    panel = showSleepTimerDialog(m_controller->sleepTimer(), m_window);
    QCOMPARE(panel->findChild<QLineEdit*>(QStringLiteral("sleepMinutes"))->text(), QStringLiteral("30"));
    panel->pressAction(1);
    QVERIFY(waitUntil([&]() { return !panel; }));
    QVERIFY(!m_controller->sleepTimer()->isActive());
    panel = showSleepTimerDialog(m_controller->sleepTimer(), m_window);
    QVERIFY(panel->findChild<QLineEdit*>(QStringLiteral("sleepMinutes"))->text().isEmpty());
    panel->pressClose();
}

void PlayerViewsTest::playerSheetFillsTheWindowBeneathToastsAndTheSleepTimer()
{
    WidgetServices::install(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QPointer<QWidget> sheet = openPlayerView(m_controller, m_window);
    // The sheet is a child of the window and not a window of its own, so what lies above what is
    // decided by the stacking inside m_window.
    QVERIFY(sheet && !sheet->isWindow());
    auto* view = sheet->findChild<PlayView*>();
    m_window->resize(900, 640);
    QVERIFY(waitUntil([&]() { return sheet->geometry() == m_window->rect() && view->isWideLayout(); }));
    showToast(QStringLiteral("已赞"));
    auto* toast = m_window->findChild<QLabel*>(QStringLiteral("toast"));
    QVERIFY(toast && drawnAbove(toast, sheet));
    QTest::qWait(450); // the toast has faded in
    // A point 4 pixels in from the toast's left edge at half its height, where its background
    // shows and not its text. A low lightness there proves that the toast is painted over the
    // sheet, beyond merely being stacked above it.
    const QPoint inToast = toast->geometry().topLeft() + QPoint(4, toast->height() / 2);
    QVERIFY(pixelSeen(m_window, inToast).lightness() < 120);
    m_window->resize(520, 600);
    QVERIFY(waitUntil([&]() { return sheet->geometry() == m_window->rect() && !view->isWideLayout(); }));

    // Opened from the player, as its menu does, the sleep timer lies over the player and takes
    // the clicks there.
    QPointer<BottomSheetPanel> timer = showSleepTimerDialog(m_controller->sleepTimer(), view);
    QVERIFY(timer && drawnAbove(timer, sheet));
    auto* minutes = timer->findChild<QLineEdit*>(QStringLiteral("sleepMinutes"));
    QVERIFY(waitUntil([&]() { return minutes->hasFocus(); }));
    // The key is sent to the window and not to the field, so it arrives only if the timer's field
    // really holds the focus.
    QTest::keyClick(m_window->windowHandle(), 'x');
    QCOMPARE(minutes->text(), QStringLiteral("x"));
    // "x" isn't a number, so this action brings up the toast and leaves the timer open for the
    // checks that follow.
    timer->pressAction(0);
    QVERIFY(waitUntil([&]() {
        auto* shown = m_window->findChild<QLabel*>(QStringLiteral("toast"));
        return shown && shown->isVisible() && shown->text() == QStringLiteral("请输入正确的数字");
    }));
    QVERIFY(drawnAbove(m_window->findChild<QLabel*>(QStringLiteral("toast")), timer));
    // While the panel slides, its centre is still moving, and the point worked out next could miss
    // it.
    QVERIFY(waitUntil([&]() { return !SheetOverlay::of(timer)->isSliding(); }));
    const QPoint centre = timer->mapTo(m_window, timer->rect().center());
    // childAt() returns the innermost widget at the point, which may be a child of the panel, so
    // the panel itself and anything inside it both count.
    QWidget* hit = m_window->childAt(centre);
    QVERIFY(hit == timer || timer->isAncestorOf(hit));
    // Escape closes the timer first, then the player.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(waitUntil([&]() { return timer.isNull(); }));
    QVERIFY(sheet && sheet->isVisible());
    // The next Escape goes to whichever widget has the focus. It would miss the player if it were
    // sent before the focus had come back from the closed timer to the sheet or its overlay.
    QVERIFY(waitUntil([&]() {
        return sheet->isAncestorOf(QApplication::focusWidget()) ||
               SheetOverlay::of(sheet) == QApplication::focusWidget();
    }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(waitUntil([&]() { return sheet.isNull(); }));
}

void PlayerViewsTest::likeButtonShowsAThumbUp_data()
{
    QTest::addColumn<bool>("liked");
    QTest::addColumn<int>("glyph");
    QTest::newRow("not liked: outlined thumb up") << false << 0xE9F3;
    QTest::newRow("liked: filled thumb up") << true << 0xE8DC;
}

// The mark changes after the view was built and the song started, so the button has to follow it
// at once. The glyph is read from the playerGlyph property, which holds its code as a number, so
// the view needn't be shown.
void PlayerViewsTest::likeButtonShowsAThumbUp()
{
    QFETCH(bool, liked);
    QFETCH(int, glyph);
    PlayView view(m_controller, m_window);
    QCoro::waitFor(m_controller->playSong(item(1), PlaySource::main));
    m_controller->details()->setZanMark(liked);
    QCOMPARE(view.likeButton()->property("playerGlyph").toInt(), glyph);
    QCOMPARE(view.likeButton()->toolTip(), QStringLiteral("点赞"));
}

void PlayerViewsTest::addToSongListButtonShowsTheSongIsInAList_data()
{
    QTest::addColumn<bool>("inAList");
    QTest::addColumn<int>("glyph");
    QTest::newRow("in no list: playlist add") << false << 0xE03B;
    QTest::newRow("in a list: playlist add check") << true << 0xE065;
}

void PlayerViewsTest::addToSongListButtonShowsTheSongIsInAList()
{
    QFETCH(bool, inAList);
    QFETCH(int, glyph);
    PlayView view(m_controller, m_window);
    QCoro::waitFor(m_controller->playSong(item(1), PlaySource::main));
    m_controller->details()->setFavoriteMark(inAList);
    QCOMPARE(view.addToSongListButton()->property("playerGlyph").toInt(), glyph);
    // A matching code doesn't prove that there is something to draw, so the glyph itself is looked
    // up as well.
    QVERIFY(!AppIcons::glyph(glyph).isEmpty());
    QCOMPARE(view.addToSongListButton()->toolTip(), QStringLiteral("添加到歌单"));
}

void PlayerViewsTest::wideSeekRowGivesTheBlankButtonTwiceTheWidth()
{
    // Set before the view exists, so the view must take up the option while it is being built,
    // unlike in seekRowFollowsTheChoiceAndKeepsIt(), where it changes later.
    m_controller->viewOptions()->setShowSeekButtons(true);
    PlayView view(m_controller, m_window);
    view.resize(1000, 640);
    view.show();
    QVERIFY(waitUntil([&]() { return view.isWideLayout(); }));
    // The widths mean something only once the layout has placed the row.
    QVERIFY(waitUntil([&]() { return view.seekRow()->width() > 0 && view.seekRow()->isVisible(); }));
    auto* blank = view.findChild<QPushButton*>(QStringLiteral("markPositionButton"));
    for (const QString& name : {QStringLiteral("seek-5s"), QStringLiteral("seek+10s")}) {
        auto* other = view.findChild<QPushButton*>(name);
        // Two pixels are allowed for the layout's rounding: next to a button of 100 pixels, the
        // blank one may be 198 to 202 wide.
        QVERIFY2(qAbs(blank->width() - 2 * other->width()) <= 2,
                 qPrintable(QStringLiteral("%1 against %2").arg(blank->width()).arg(other->width())));
    }
}

void PlayerViewsTest::miniBarModeGlyphStaysVisibleOnHover()
{
    MiniPlayerBar bar(m_controller, m_window);
    QCoro::waitFor(m_controller->playSong(item(1), PlaySource::main));
    QVERIFY(waitUntil([&]() { return bar.isVisible(); }));
    bar.resize(400, 56);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // Takes the first button among the bar's children, so this relies on the mode button coming
    // before the others. value(0) gives null for an empty list, which the next line catches.
    QAbstractButton* mode = bar.findChildren<QAbstractButton*>().value(0);
    QVERIFY(mode);
    // The move goes through the native window so that Qt sets the hover state itself.
    QTest::mouseMove(m_window->windowHandle(), mode->mapTo(m_window, mode->rect().center()));
    QVERIFY(waitUntil([&]() { return mode->underMouse(); }));
    // A square of 26 by 26 around the button's centre: with the centre at (40, 28) it starts at
    // (27, 15). Keeping to it leaves the rest of the bar out of the comparison.
    const QRect icon(mode->geometry().center() - QPoint(13, 13), QSize(26, 26));
    const QImage image = bar.grab(icon).toImage();
    // The white glyph stands out from whatever the hover draws behind it.
    int lightest = 0;
    // The two start at opposite ends of the range, so the first pixel sets both.
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            lightest = qMax(lightest, image.pixelColor(x, y).lightness());
            darkest = qMin(darkest, image.pixelColor(x, y).lightness());
        }
    }
    QVERIFY2(lightest - darkest > 60,
             qPrintable(QStringLiteral("glyph %1, ground %2").arg(lightest).arg(darkest)));
}

// The bar lies in the score area, which takes presses for its swipes: a tap on the bar's title
// must still reach the bar through the window's real event delivery.
void PlayerViewsTest::miniBarCentreTapOpensThePlayerInsideAPressTakingArea()
{
    // Stands in for the score area. Accepting a press makes a widget the receiver of the matching
    // release, so releases counts the presses that got past the bar.
    struct PressTaker : QWidget
    {
        using QWidget::QWidget;
        int releases = 0;
        void mousePressEvent(QMouseEvent* event) override { event->accept(); }
        void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
    };
    auto* area = new PressTaker(m_window);
    area->setGeometry(0, 0, 400, 300);
    area->show();
    // The bar is a child of area and is destroyed with it. If a check fails earlier, cleanup()
    // removes both along with the window.
    auto* bar = new MiniPlayerBar(m_controller, area);
    QCoro::waitFor(m_controller->playSong(item(1), PlaySource::main));
    QVERIFY(waitUntil([&]() { return bar->isVisible(); }));
    bar->setGeometry(0, 240, 400, 56);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QSignalSpy opened(bar, &MiniPlayerBar::openPlayerRequested);
    const QPoint title = bar->titleLabel()->mapTo(m_window, bar->titleLabel()->rect().center());
    // Sent to the native window, so Qt itself has to find the widget under the point.
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, title);
    QTRY_COMPARE(opened.count(), 1);
    QCOMPARE(area->releases, 0);
    // The play-list button keeps its own press.
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {},
                      bar->playListButton()->mapTo(m_window, bar->playListButton()->rect().center()));
    // Leaves time for a wrong second request to arrive before the count is compared.
    QTest::qWait(20);
    QCOMPARE(opened.count(), 1);
    delete area;
}

void PlayerViewsTest::serviceTextsAreShownAsPlainText()
{
    MiniPlayerBar bar(m_controller, m_window);
    PlayView view(m_controller, m_window);
    // With automatic format detection a QLabel would read this name as markup and show it in bold.
    // Here the tags have to stay in the text as they are.
    QCoro::waitFor(m_controller->playSong(item(1, QStringLiteral("<b>粗</b>")), PlaySource::main));
    QCOMPARE(bar.titleLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(view.titleLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(view.titleLabel()->text(), QStringLiteral("<b>粗</b>"));
}

void PlayerViewsTest::hidingTheMainWindowStopsAPausedSong()
{
    PlayController* registered = m_controller;
    // watchMainWindow() is given only a window, so the controller has to be registered before it
    // can be found. The function hands out the rig's controller and doesn't make a new one.
    Registry::put<PlayController>([registered]() { return registered; });
    QWidget window;
    window.show();
    ScorePlayerHookup::watchMainWindow(&window);
    QCoro::waitFor(m_controller->playSong(item(1), PlaySource::main));
    window.hide(); // playing: it goes on
    QVERIFY(m_controller->isPlayerPlaying());
    window.show();
    m_controller->pausePlayback();
    // Minimizing has to count as hiding too. The song is paused by now, so the backend's last call
    // must become "stop", whereas hiding the window during play left the song going.
    window.showMinimized();
    QVERIFY(waitUntil([&]() { return m_rig->backend()->calls.constLast() == QLatin1String("stop"); }));
    Registry::clear();
}

void PlayerViewsTest::contentViewsComeFromTheRoomsServingThem()
{
    // Returns a plain QLabel, a type that the checks below can tell from the view used when nobody
    // serves one.
    class LabelScoreView : public PlayerScoreView
    {
    public:
        QWidget* makeScoreView(PlayController*) override { return new QLabel(QStringLiteral("谱")); }
    };
    {
        PlayView empty(m_controller, m_window);
        QVERIFY(!qobject_cast<QLabel*>(empty.scoreView()));
        QCOMPARE(empty.scoreView()->objectName(), QStringLiteral("playerScoreView"));
    }
    Registry::Serving<PlayerScoreView> served(std::make_shared<LabelScoreView>());
    {
        PlayView view(m_controller, m_window);
        auto* label = qobject_cast<QLabel*>(view.scoreView());
        QVERIFY(label);
        // LabelScoreView sets no name, so the name must have been given by PlayView. It is the
        // same name the view carries when nobody serves one.
        QCOMPARE(label->objectName(), QStringLiteral("playerScoreView"));
        QVERIFY(view.lyricView());
    }
    // Kept for the next opening while the same room serves it.
    QPointer<QWidget> kept;
    {
        PlayView again(m_controller, m_window);
        kept = again.scoreView();
    }
    PlayView third(m_controller, m_window);
    QCOMPARE(third.scoreView(), kept.data());
}

void PlayerViewsTest::eachPlayEventReachesTheScoreScreenOnce()
{
    // Both the controller and the score controller are registered before the hookup is attached.
    PlayController* registered = m_controller;
    Registry::put<PlayController>([registered]() { return registered; });
    auto* score = Registry::putInstance<ScoreController>(new ScoreController());
    QWidget area;
    QVERIFY(ScorePlayerHookup::attachToScoreScreen(score, &area));
    // The spy starts after attaching, so changes made during the setup aren't counted.
    QSignalSpy followed(score, &ScoreController::playerChanged);
    postAppEvent(PlayEvent{PlayEventState::playing, PlaySource::song, MusicPtr()});
    postAppEvent(PlayEvent{PlayEventState::stopped, PlaySource::song, MusicPtr()});
    QVERIFY(waitUntil([&]() { return followed.count() >= 2; }));
    // Waiting for two signals alone would miss duplicates that are still queued. Ten more turns of
    // the event loop let them arrive: two events delivered twice would make four signals.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(followed.count(), 2);
    // The stopped event came last, so the score must no longer regard the player as busy.
    QVERIFY(!score->playerBusy());
}

void PlayerViewsTest::shownScoreTakesOverTheMainPlayer_data()
{
    QTest::addColumn<bool>("playsThisScore");
    QTest::newRow("the player plays another score") << false;
    QTest::newRow("the player plays this score") << true;
}

void PlayerViewsTest::shownScoreTakesOverTheMainPlayer()
{
    QFETCH(bool, playsThisScore);
    // Two loaded books whose every score has its song on disk.
    TestBookStore store;
    // Adds a book with five songs whose ids follow from the book's. Song 3 of book 2 has id 2003
    // and gId 203, and song 1 of book 1 has 1001 and 101, so the two books never share an id or a
    // file.
    auto addBook = [&store](qint64 id, const QString& name) {
        auto book = SongBookPtr::create(id, name, 0);
        book->orderIndex = 1;
        book->songsLoadedAt = nowSeconds();
        for (int no = 1; no <= 5; ++no) {
            auto song = SongPtr::create();
            song->id = id * 1000 + no;
            song->bookId = id;
            song->no = no;
            song->name = QStringLiteral("诗歌%1").arg(no);
            song->bookName = name;
            song->gId = id * 100 + no;
            // The path is built from the gId by the store's own function, so the file lies where
            // the store will look for it.
            const QString path = SongBookStore::songAudioPathFor(song->gId, dataRootPath());
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write("mp3");
            book->songs << song;
        }
        store->append(book);
        return book;
    };
    const SongBookPtr other = addBook(1, QStringLiteral("赞美诗"));
    const SongBookPtr book = addBook(2, QStringLiteral("新歌"));
    PlayController* registered = m_controller;
    Registry::put<PlayController>([registered]() { return registered; });
    auto* score = Registry::putInstance<ScoreController>(new ScoreController());
    QWidget area;
    QVERIFY(ScorePlayerHookup::attachToScoreScreen(score, &area));
    // A copy from another list still plays with the book it resolves to.
    const SongPtr shown = SongPtr::create(*book->songs.at(2));
    // The id ends up in the item's imageId: 2003 when the shown score is the one playing, 1001 for
    // the first song of the other book.
    const MusicPtr playing = item(playsThisScore ? shown->id : other->songs.at(0)->id);
    QCoro::waitFor(m_controller->playSong(playing, PlaySource::main));
    QVERIFY(m_controller->isPlayerPlaying());
    // Marks where the backend's list of calls stands, so that only what displayScore() causes is
    // judged.
    const int callsBefore = int(m_rig->backend()->calls.size());
    QVERIFY(QCoro::waitFor(score->displayScore(shown)));
    // When the song already belongs to the shown score, it must play on undisturbed: no backend
    // call is added and the current item stays the same object.
    if (playsThisScore) {
        QCOMPARE(m_rig->backend()->calls.size(), callsBefore);
        QCOMPARE(m_controller->currentMusic(), playing);
        return;
    }
    QVERIFY(waitUntil([&]() { return m_controller->currentMusic() != playing; }));
    // Halted once, then the shown score's song once.
    const QString song = SongBookStore::songAudioPathFor(book->songs.at(2)->gId, dataRootPath());
    // Comparing the whole list of new calls fixes their order and number, so a second pause or
    // play would fail here.
    QCOMPARE(m_rig->backend()->calls.mid(callsBefore),
             QStringList({QStringLiteral("pause"), QStringLiteral("play ") + song}));
    // The entry has to be the book's own song and not the separate copy `shown`. The queue is then
    // that whole book, five songs, with none from the other.
    QCOMPARE(m_controller->currentMusic()->scoreEntry, book->songs.at(2));
    QCOMPARE(m_controller->playList()->items().size(), book->songs.size());
    for (const MusicPtr& queued : m_controller->playList()->items())
        QCOMPARE(queued->bookId, book->id);
}

void PlayerViewsTest::mediaKeyInAWindowOfTheAppReachesThePlayer()
{
    // The feed is given neither the window nor the controller, so it has to pick up key events
    // sent to the app's windows and pass them on by itself.
    MediaKeyFeed feed;
    const QList<MusicPtr> list{item(1), item(2)};
    m_controller->playList()->replace(list);
    QCoro::waitFor(m_controller->playSong(list.at(0), PlaySource::main));
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    auto press = [this](int key) {
        // sendEvent() returns only after delivery, so an event on the stack is fine here.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window->windowHandle(), &event);
    };
    press(Qt::Key_MediaNext);
    QVERIFY(waitUntil([&]() { return m_controller->currentMusic() == list.at(1); }));
    press(Qt::Key_MediaTogglePlayPause);
    QVERIFY(waitUntil([&]() { return m_controller->isPlayerPaused(); }));
}

void PlayerViewsTest::sameNamePopUpPlaysTheChosenRowAndKeepsOpenForACopyWithoutFile()
{
    // All four songs share one name. shown and noSong have no gId set, while first and second have
    // one each.
    auto shown = SongPtr::create();
    shown->id = 10;
    shown->name = QStringLiteral("同名歌");
    shown->bookName = QStringLiteral("本书");
    auto noSong = SongPtr::create(*shown);
    noSong->id = 11;
    auto first = SongPtr::create(*shown);
    first->id = 12, first->gId = 9001, first->no = 3, first->bookName = QStringLiteral("甲本");
    auto second = SongPtr::create(*shown);
    second->id = 13, second->gId = 9002, second->no = 8, second->bookName = QStringLiteral("乙本");
    QList<int> selections;
    // Neither of these two songs can be offered, so nothing opens and null is returned.
    QVERIFY(!SameNameSongsSheet::open(m_controller, shown, {shown, noSong}, {}, m_window));
    QPointer<BottomSheetPanel> panel = SameNameSongsSheet::open(
        m_controller, shown, {shown, noSong, first, second}, [&](int i) { selections << i; }, m_window);
    QVERIFY(panel);
    // Opening selects the first row and reports it through the callback, before any click.
    QCOMPARE(selections, QList<int>({0}));
    // Of the four songs only first and second become rows, numbered from zero, so row 1 is second
    // and a row 2 must not exist.
    auto* row = panel->findChild<QAbstractButton*>(QStringLiteral("sameNameRow1"));
    QCOMPARE(row->text(), QStringLiteral("《乙本》 第8首"));
    QVERIFY(!panel->findChild<QAbstractButton*>(QStringLiteral("sameNameRow2")));
    row->click();
    QCOMPARE(selections, QList<int>({0, 1}));
    panel->pressAction(1); // the chosen song is not on this device
    QVERIFY(panel && panel->isVisible());
    // The online song plays for the shown score; offline, the player says so.
    AppEnvironment::currentConnectivity = {ConnectivityKind::none};
    panel->pressAction(0);
    QVERIFY(waitUntil([&]() { return !panel; }));
    // 9002 is the gId of second, the row that was clicked. The item still belongs to the score on
    // the screen, so its scoreEntry is shown and not second.
    QCOMPARE(m_controller->currentMusic()->musicId, qint64(9002));
    QCOMPARE(m_controller->currentMusic()->scoreEntry, shown);
    QCOMPARE(m_controller->playList()->items().size(), 1);
}

void PlayerViewsTest::everyPlayerGlyphDraws_data()
{
    QTest::addColumn<int>("modeIcon"); // the play type the buttons show
    QTest::newRow("in order") << int(PlayModes::kIconSequential);
    QTest::newRow("repeat one") << int(PlayModes::kIconRepeatOne);
    QTest::newRow("random") << int(PlayModes::kIconRandom);
}

void PlayerViewsTest::everyPlayerGlyphDraws()
{
    QFETCH(int, modeIcon);
    const QList<MusicPtr> list{item(1), item(2)};
    m_controller->playList()->replace(list);
    QCoro::waitFor(m_controller->playSong(list.at(0), PlaySource::song));
    // Three steps are enough to pass through the three modes of the table. The limit keeps the
    // loop from running forever if a mode is never reached; the comparison after it then fails.
    for (int i = 0; i < 3 && m_controller->modes()->modeIcon() != modeIcon; ++i)
        m_controller->modes()->cyclePlayMode();
    QCOMPARE(m_controller->modes()->modeIcon(), modeIcon);
    PlayView view(m_controller, m_window);
    MiniPlayerBar mini(m_controller, m_window);
    PlayerControlBar bar(
        m_controller, []() {}, m_window);
    QPointer<PlayListPanel> panel = openPlayListPanel(m_controller, m_window);
    QVERIFY(panel);
    const QList<QWidget*> owners{&view, &mini, &bar, panel.data()};
    int glyphs = 0;
    for (QWidget* owner : owners) {
        for (auto* button : owner->findChildren<QAbstractButton*>()) {
            // Buttons without this property don't draw a player glyph and are passed over.
            const QVariant glyph = button->property("playerGlyph");
            if (!glyph.isValid())
                continue;
            ++glyphs;
            QVERIFY2(!AppIcons::glyph(glyph.toInt()).isEmpty(),
                     qPrintable(QString::number(glyph.toInt(), 16)));
            QVERIFY(!button->icon().isNull());
        }
    }
    // Without a lower bound the loop would also succeed if no button carried the property and
    // every one had been skipped.
    QVERIFY(glyphs > 10);
    // The marks the bar shows while an item downloads or failed to.
    QVERIFY(!AppIcons::glyph(PlayController::kIconDownloading).isEmpty());
    QVERIFY(!AppIcons::glyph(PlayController::kIconDownloadFailed).isEmpty());
    panel->close();
}

namespace {
// Notes which tabs are asked for and opens no page.
class RecordingPageOpener : public SongListPageOpener
{
public:
    void openSongListPage(int tab) override { tabs << tab; }
    QList<int> tabs;
};
} // namespace

// The expected list holds the tabs the opener is asked for. When logged out it is empty, but the
// view has to ask to be closed in both rows.
void PlayerViewsTest::menuMySongListsOpensTheirTabAndLeaves_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QList<int>>("opened");
    QTest::newRow("logged in") << true << QList<int>{2};
    QTest::newRow("logged out: the account panel instead") << false << QList<int>{};
}

void PlayerViewsTest::menuMySongListsOpensTheirTabAndLeaves()
{
    QFETCH(bool, loggedIn);
    QFETCH(QList<int>, opened);
    auto opener = std::make_shared<RecordingPageOpener>();
    Registry::Serving<SongListPageOpener> serving(opener);
    // Answers the login question with the row's value.
    Registry::Serving<LoginGuard> guard(std::make_shared<FakeLoginGuard>([loggedIn]() { return loggedIn; }));
    PlayView view(m_controller, m_window);
    view.resize(500, 600);
    view.show();
    QSignalSpy closed(&view, &PlayView::closeRequested);
    view.menuButton()->click();
    QMenu* menu = nullptr;
    // The assignment is also the condition: menu stays null until a popup that is a QMenu is
    // active.
    QVERIFY(waitUntil([&]() { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
    QAction* entry = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("我的歌单"))
            entry = action;
    QVERIFY(entry);
    // The popup is put away first and the entry triggered directly, so the test doesn't depend on
    // where the menu was drawn.
    menu->hide();
    entry->trigger();
    QVERIFY(waitUntil([&]() { return closed.count() == 1; }));
    QCOMPARE(opener->tabs, opened);
}

// Generates main(), which creates the application object and runs the slots. The moc file is
// included after it because a class with Q_OBJECT declared in a .cpp file needs its generated code
// in the same file.
QTEST_MAIN(PlayerViewsTest)
#include "tst_player_views.moc"
