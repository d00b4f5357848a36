/*
 * Tests the score view as the user sees it: loading, scaling, inverting and paging the image, the
 * menus and toolbar around it, the description and the history panel. The image tests put a file
 * where the store expects it, make the song current in a SongNotifier and wait until ImageView,
 * fed by ScoreImageModel, is settled. Large pages are decoded on pool threads, so those tests also
 * check that late results do no harm. An own open64 counts how often a file is opened. Menu and
 * toolbar tests register recording services in the Registry and look at the labels and calls that
 * follow.
 */
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/core/theme_colors.h"
#include "app/library/browse_history_controller.h"
#include "app/library/history_score_opener.h"
#include "app/library/song_book_store.h"
#include "app/library/song_notifier.h"
#include "app/library/ui/browse_history_panel.h"
#include "app/platform/plugin_registrar.h"
#include "app/songs/ui/song_words_view.h"
#include "app/songs/ui/song_words_view_maker.h"
#include "app/viewer/score_controller.h"
#include "app/viewer/score_description_controller.h"
#include "app/viewer/score_image_model.h"
#include "app/viewer/score_image_scaling.h"
#include "app/viewer/ui/image_view.h"
#include "app/viewer/ui/score_area.h"
#include "app/viewer/ui/score_description_view.h"
#include "app/viewer/ui/score_toolbar.h"
#include "app/widgets/record_list_view.h"
#include "tests/library/library_test_support.h"
#include "tests/support/fake_platform.h"
#include "tests/support/record_list_rows.h"
#include "tests/support/score_pages.h"
#include "tests/support/scripted_sheets.h"
#include "tests/support/test_environment.h"
#include "tests/viewer/viewer_fakes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>

// Counts the opens of one file by the whole program, workers included: the test program's own
// open64 stands in front of the C library's, which Qt calls for every file it opens.
namespace {
// An empty string turns the counting off.
char g_countedPath[4096] = {};
// Atomic because decodes on worker threads raise it while the test thread reads it.
std::atomic<int> g_opens{0};

void countOpensOf(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // At most 4095 bytes are copied, so the last byte stays zero and the text is terminated.
    // strncpy fills the rest with zeros, which wipes the longer name of an earlier call. The
    // buffer itself is not guarded, so change it only while no decode is running.
    std::strncpy(g_countedPath, name.constData(), sizeof g_countedPath - 1);
    g_opens = 0;
}
} // namespace

// C linkage and a place outside the unnamed namespace keep the plain symbol name visible, by which
// the dynamic linker sends the calls of Qt's libraries here.
extern "C" int open64(const char* path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    using Open = int (*)(const char*, int, ...);
    // RTLD_NEXT finds the definition after this one in the search order; calling open64 by name
    // would end up here again without end. The static is looked up once, and its initialisation is
    // guarded against several threads.
    static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open64"));
    // Compares the exact bytes of the path, so the app has to open the file by the spelling given
    // to countOpensOf. The count goes up before the call, so an open that fails counts as well.
    if (g_countedPath[0] && std::strcmp(path, g_countedPath) == 0)
        ++g_opens;
    return next(path, flags, mode);
}

namespace {
// A white page with a black bar across its top, stored where the score's image belongs.
SongPtr scoreWithImage(int width, int height, qint64 number = 3)
{
    auto book = SongBookPtr::create(1, QStringLiteral("赞美诗"), 0);
    const SongPtr score = makeScore(book, 0, number);
    // The image is written before the score is returned, so a caller may make it current at once.
    ScorePages::writePage(SongBookStore::scoreImagePath(*score), width, height);
    return score;
}

SongPtr scoreWithImage(QSize size, qint64 number)
{
    return scoreWithImage(size.width(), size.height(), number);
}

// A shown score image view of 400 x 300 with its own environment, and the sizes it reports.
struct ShownView
{
    ShownView()
    {
        env.loadPrefs();
        view.resize(400, 300);
        view.show();
    }
    // The order matters: each member uses those before it, and they are destroyed in reverse, so
    // the view goes before its model, the model before the notifier, and the environment last.
    TestEnvironment env;
    SongNotifier notifier;
    ScoreImageModel model{&notifier};
    ImageView view{&model};
    // Connected before a test sets a song, so the first report of a size is caught too.
    QSignalSpy sizes{&view, &ImageView::imageSizeKnown};
};

// Lets every decode on a worker end and its result come back to the view.
void finishBackgroundDecodes()
{
    // The pool is empty after this call, but its results are queued events that only the qWait
    // hands to the view.
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(50);
}

// The theme is global state: a value replaces the source ThemeState asks, and nullopt clears that
// replacement.
void setDarkTheme(std::optional<bool> dark)
{
    if (dark)
        ThemeState::setThemeInForceIsDark([dark]() { return dark; });
    else
        ThemeState::setThemeInForceIsDark({});
}
} // namespace

class ScoreViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test and each data row, also after a failed check, so a dark theme does not
    // leak into the next one.
    void cleanup() { setDarkTheme(std::nullopt); }
    void fitWidthAndWholePage();
    void newerScoreWinsOverAReadOnItsWay();
    void darkInversion_data();
    void darkInversion();
    void greyPagesKeepOneBytePerPixel_data();
    void greyPagesKeepOneBytePerPixel();
    void brokenFileShowsThePlaceholder();
    void truncatedFile_data();
    void truncatedFile();
    void largePageDecodesOnAWorker();
    void newerScoreOvertakesADecodeOnAWorker_data();
    void newerScoreOvertakesADecodeOnAWorker();
    void tallPageFitsTheWidthAndScrolls();
    void pngUnderTheScoresJpegNameShows();
    void eachDecodeOpensTheFileOnce_data();
    void eachDecodeOpensTheFileOnce();
    void swipePagesByEndSpeed_data();
    void swipePagesByEndSpeed();
    void contextMenuEntries();
    void theWordsLayerTakesThePageGestures();
    void toolbarEntriesFollowTheirServices_data();
    void toolbarEntriesFollowTheirServices();
    void deleteMenuEntriesAskForTheirKind_data();
    void deleteMenuEntriesAskForTheirKind();
    void descriptionRendersHtml();
    void historyPanelListsAndClears();
};

void ScoreViewTest::fitWidthAndWholePage()
{
    TestEnvironment env;
    env.loadPrefs();
    SongNotifier notifier;
    ScoreImageModel model(&notifier);
    ImageView view(&model);
    view.resize(400, 300);
    view.show();
    notifier.setCurrentSong(scoreWithImage(200, 800));
    // Being settled alone is not enough: a view that has not shown anything yet may be settled as
    // well, so the image is asked for too.
    QVERIFY(waitUntil([&view]() { return view.isSettled() && !view.shownImage().isNull(); }));
    QCOMPARE(view.decodedSize(), QSize(200, 800));
    // Fit width: as wide as the view, and the tall rest scrolls (with 100 below the image).
    QCOMPARE(qRound(view.shownImage().width() / view.shownImage().devicePixelRatio()), 400);
    // 200 x 800 at a width of 400 is 1600 high; with the 100 below it and a view of 300 that
    // leaves 1400 to scroll.
    QCOMPARE(view.maxScrollOffset(), 1600 + 100 - 300);
    notifier.setFitWidth(false);
    notifier.notifyListeners();
    QVERIFY(waitUntil([&view]() {
        // The old fit-width image is settled too, so the wait is for the new height: the whole
        // page in 300 leaves nothing to scroll.
        return view.isSettled() &&
               qRound(view.shownImage().height() / view.shownImage().devicePixelRatio()) == 300;
    }));
    QCOMPARE(view.maxScrollOffset(), 0);
}

void ScoreViewTest::newerScoreWinsOverAReadOnItsWay()
{
    TestEnvironment env;
    env.loadPrefs();
    SongNotifier notifier;
    ScoreImageModel model(&notifier);
    ImageView view(&model);
    view.resize(400, 300);
    view.show();
    notifier.setCurrentSong(scoreWithImage(200, 800, 3));
    QVERIFY(waitUntil([&view]() { return view.isSettled() && !view.shownImage().isNull(); }));
    // The next score's file is read while the view is told to build again.
    notifier.setCurrentSong(scoreWithImage(300, 150, 4));
    notifier.notifyListeners();
    QVERIFY(waitUntil([&view]() { return view.isSettled(); }));
    // Gives a late result of an earlier read the time to arrive; the view must still hold the
    // second page, 300 x 150, afterwards.
    QTest::qWait(50);
    QVERIFY(view.isSettled());
    QCOMPARE(view.decodedSize(), QSize(300, 150));
}

void ScoreViewTest::darkInversion_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("invertPreference");
    QTest::addColumn<bool>("inverted");
    QTest::newRow("dark theme, preference on: inverted") << true << true << true;
    QTest::newRow("dark theme, preference off: as it is") << true << false << false;
    // The theme decides first: in a light theme the preference has no effect.
    QTest::newRow("light theme: never") << false << true << false;
}

void ScoreViewTest::darkInversion()
{
    QFETCH(bool, dark);
    QFETCH(bool, invertPreference);
    QFETCH(bool, inverted);
    TestEnvironment env;
    env.loadPrefs();
    setDarkTheme(dark);
    PrefKeys::InvertImage.set(invertPreference);
    SongNotifier notifier;
    ScoreImageModel model(&notifier);
    ImageView view(&model);
    view.resize(300, 300);
    view.show();
    notifier.setCurrentSong(scoreWithImage(300, 300));
    QVERIFY(waitUntil([&view]() { return view.isSettled() && !view.shownImage().isNull(); }));
    QCOMPARE(view.isInverted(), inverted);
    // The page's white turns dark and its black bar light.
    const QImage shown = view.shownImage();
    // Measured at three quarters of the height, well below the bar, and two pixels from the top,
    // inside it. Comparing the truth values tests both directions: white and black swap if
    // inverted and stay if not.
    const int page = qGray(shown.pixel(shown.width() / 2, shown.height() * 3 / 4));
    const int bar = qGray(shown.pixel(shown.width() / 2, 2));
    QCOMPARE(page < 60, inverted);
    QCOMPARE(bar > 190, inverted);
    // Switching the preference redraws the same file.
    PrefKeys::InvertImage.set(!invertPreference);
    // Only a dark theme can invert, so in the light row the expected value stays false whatever
    // the preference says.
    QVERIFY(
        waitUntil([&]() { return view.isSettled() && view.isInverted() == (dark && !invertPreference); }));
}

void ScoreViewTest::greyPagesKeepOneBytePerPixel_data()
{
    QTest::addColumn<bool>("grey");
    QTest::addColumn<bool>("dark");
    QTest::newRow("grey page") << true << false;
    QTest::newRow("grey page, dark and inverted") << true << true;
    QTest::newRow("colour page") << false << false;
    QTest::newRow("colour page, dark and inverted") << false << true;
}

// A grey scan is kept scaled in one byte a pixel, and what the view paints is the page the
// 32-bit way gave: every grey, inverted in the dark, as it was.
void ScoreViewTest::greyPagesKeepOneBytePerPixel()
{
    QFETCH(bool, grey);
    QFETCH(bool, dark);
    TestEnvironment env;
    env.loadPrefs();
    setDarkTheme(dark);
    PrefKeys::InvertImage.set(true);
    auto book = SongBookPtr::create(1, QStringLiteral("赞美诗"), 0);
    const SongPtr score = makeScore(book, 0, 5);
    // A page with a grey ramp below its black bar, so scaling makes many greys between.
    QImage page = ScorePages::page(300, 420);
    for (int y = 60; y < 420; ++y)
        for (int x = 0; x < 300; ++x)
            page.setPixel(x, y, qRgb(x * 255 / 299, x * 255 / 299, x * 255 / 299));
    if (grey)
        page = page.convertToFormat(QImage::Format_Grayscale8);
    const QString path = SongBookStore::scoreImagePath(*score);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    // JPEG changes the pixels a little even at quality 95, so the expected picture below is read
    // from the file again and not taken from page.
    QVERIFY(page.save(path, "JPG", 95));

    SongNotifier notifier;
    ScoreImageModel model(&notifier);
    ImageView view(&model);
    view.resize(410, 400);
    view.show();
    notifier.setCurrentSong(score);
    QVERIFY(waitUntil([&view]() { return view.isSettled() && !view.shownImage().isNull(); }));
    const QImage shown = view.shownImage();
    // The colour page is the counter-check: it has to stay in 32 bits although its pixels are grey
    // to the eye.
    QCOMPARE(shown.format(), grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);

    // The same steps as the view should take: convert to a format that scales, scale smoothly,
    // then invert. Inverting before scaling could round some greys differently.
    QImage expected = ScoreImageScaling::toScalableFormat(QImage(path))
                          .scaledToWidth(shown.width(), Qt::SmoothTransformation);
    if (dark)
        expected.invertPixels();
    QCOMPARE(shown.size(), expected.size());
    // Fit to the width, from the top left; the scroll bar covers the right edge.
    const QImage painted = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A grid of every seventh row and fifth column is enough to find a shift or a wrong grey and
    // keeps the number of comparisons low.
    for (int y = 0; y < expected.height(); y += 7)
        for (int x = 0; x < expected.width(); x += 5) {
            const QRgb want = expected.pixel(x, y);
            // The mask leaves out the top byte, so only the colour counts and not what a format
            // puts in its alpha.
            QCOMPARE(shown.pixel(x, y) & 0xFFFFFF, want & 0xFFFFFF);
            // The page is taller than the view, 420 x 410 / 300 = 574 rows at full width against
            // 400, so painted pixels are compared only where the grab has them and left of the
            // scroll bar.
            if (y < painted.height() && x < painted.width() - 30)
                QCOMPARE(painted.pixel(x, y) & 0xFFFFFF, want & 0xFFFFFF);
        }
}

void ScoreViewTest::brokenFileShowsThePlaceholder()
{
    TestEnvironment env;
    env.loadPrefs();
    auto book = SongBookPtr::create(1, QStringLiteral("赞美诗"), 0);
    const SongPtr score = makeScore(book, 0, 4);
    QVERIFY(LibraryTest::writeFile(SongBookStore::scoreImagePath(*score), "not a jpeg"));
    SongNotifier notifier;
    ScoreImageModel model(&notifier);
    ImageView view(&model);
    QSignalSpy sizes(&view, &ImageView::imageSizeKnown);
    view.resize(300, 300);
    notifier.setCurrentSong(score);
    // The spy is created before the song is set, and wait runs the event loop until the size is
    // reported or 3 seconds pass.
    QVERIFY(sizes.wait(3000));
    // A file without a readable image still reports a size, 0 x 0, so that listeners are not left
    // waiting.
    QCOMPARE(sizes.constFirst(), (QList<QVariant>{0, 0}));
    QVERIFY(view.showsPlaceholder());
}

void ScoreViewTest::truncatedFile_data()
{
    QTest::addColumn<int>("keptBytes");
    QTest::addColumn<bool>("placeholder");
    // The reader fills what is missing; the part that arrived shows at the page's size.
    QTest::newRow("cut in the picture data: the page shows") << 3000 << false;
    // So few bytes end before the page size can be read, so there is nothing to fill in and the
    // file counts as broken, with 0 x 0 reported.
    QTest::newRow("cut in the header: the placeholder") << 60 << true;
}

void ScoreViewTest::truncatedFile()
{
    QFETCH(int, keptBytes);
    QFETCH(bool, placeholder);
    ShownView shown;
    auto book = SongBookPtr::create(1, QStringLiteral("赞美诗"), 0);
    const SongPtr score = makeScore(book, 0, 5);
    QVERIFY(LibraryTest::writeFile(SongBookStore::scoreImagePath(*score),
                                   ScorePages::truncatedJpeg(600, 800, keptBytes)));
    shown.notifier.setCurrentSong(score);
    QVERIFY(shown.sizes.wait(3000));
    // The report of the size must come with a settled view, whether the page or the placeholder is
    // shown.
    QVERIFY(shown.view.isSettled());
    QCOMPARE(shown.view.showsPlaceholder(), placeholder);
    QCOMPARE(shown.sizes.constFirst(), placeholder ? (QList<QVariant>{0, 0}) : (QList<QVariant>{600, 800}));
}

void ScoreViewTest::largePageDecodesOnAWorker()
{
    ShownView shown;
    ImageView& view = shown.view;
    const QSize size = ScorePages::backgroundDecodeSize();
    shown.notifier.setCurrentSong(scoreWithImage(size, 3));
    // The UI thread went on at once; the page arrives later.
    QVERIFY(!view.isSettled());
    QVERIFY(view.shownImage().isNull());
    QVERIFY(waitUntil([&view]() { return view.isSettled() && !view.shownImage().isNull(); }, 10000));
    QCOMPARE(view.decodedSize(), size);
    // In the view's own units, so the width is 400 on a screen with a higher pixel ratio as well.
    QCOMPARE(qRound(view.shownImage().width() / view.shownImage().devicePixelRatio()), 400);
}

void ScoreViewTest::newerScoreOvertakesADecodeOnAWorker_data()
{
    QTest::addColumn<QSize>("first");
    QTest::addColumn<QSize>("second");
    const QSize large = ScorePages::backgroundDecodeSize();
    QTest::newRow("a small page decoded at once") << large << QSize(300, 150);
    // Slightly taller than the first, so the decoded size tells which of the two pages won, and
    // still large enough for a worker.
    QTest::newRow("another large page") << large << large + QSize(0, 40);
}

void ScoreViewTest::newerScoreOvertakesADecodeOnAWorker()
{
    QFETCH(QSize, first);
    QFETCH(QSize, second);
    ShownView shown;
    ImageView& view = shown.view;
    QSignalSpy& sizes = shown.sizes;
    shown.notifier.setCurrentSong(scoreWithImage(first, 3));
    // Set without an event in between, so the first decode is still on its way when the second
    // song arrives.
    shown.notifier.setCurrentSong(scoreWithImage(second, 4));
    QVERIFY(waitUntil([&view]() { return view.isSettled() && !view.shownImage().isNull(); }, 10000));
    // Lets the overtaken decode run to its end as well; only then is it certain that its result
    // was dropped and did not just come late.
    finishBackgroundDecodes();
    QVERIFY(view.isSettled());
    QCOMPARE(view.decodedSize(), second);
    QVERIFY(waitUntil([&sizes]() { return !sizes.isEmpty(); }));
    // Extra time for a report that comes too late, so that the count of one below means something.
    QTest::qWait(150);
    QCOMPARE(sizes.size(), 1);
    QCOMPARE(sizes.constFirst(), (QList<QVariant>{second.width(), second.height()}));
}

void ScoreViewTest::tallPageFitsTheWidthAndScrolls()
{
    ShownView shown;
    ImageView& view = shown.view;
    const QSize size = ScorePages::tallPageSize();
    shown.notifier.setCurrentSong(scoreWithImage(size, 6));
    // Waits only for the view to settle, so that a page refused for its size is reported as a
    // placeholder and not as a timeout.
    QVERIFY(waitUntil([&view]() { return view.isSettled(); }, 20000));
    QVERIFY(!view.showsPlaceholder());
    QCOMPARE(view.decodedSize(), size);
    const int scaledHeight = qRound(size.height() * 400.0 / size.width());
    // The rule is the one for any page fitted to the width: one of 1000 x 30000 would be 12000
    // high here and scroll by 12000 + 100 - 300 = 11800.
    QCOMPARE(view.maxScrollOffset(), scaledHeight + 100 - 300);
    // The black bar stays at the top of the scaled page.
    const QImage image = view.shownImage();
    QVERIFY(qGray(image.pixel(image.width() / 2, 2)) < 60);
    // The middle of the image has to be white, which shows that the page was scaled as a whole and
    // not left dark or cut after the bar.
    QVERIFY(qGray(image.pixel(image.width() / 2, image.height() / 2)) > 190);
}

// An uploaded page is kept as an 8-colour PNG under the score's ".jpg" name.
void ScoreViewTest::pngUnderTheScoresJpegNameShows()
{
    ShownView shown;
    ImageView& view = shown.view;
    auto book = SongBookPtr::create(1, QStringLiteral("赞美诗"), 0);
    const SongPtr score = makeScore(book, 0, 9);
    const QString path = SongBookStore::scoreImagePath(*score);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    // The format is passed explicitly, since QImage::save would otherwise choose it by the suffix.
    // The view has to recognise the content and ignore the name.
    QVERIFY(ScorePages::page(300, 420).convertToFormat(QImage::Format_Indexed8).save(path, "PNG"));
    shown.notifier.setCurrentSong(score);
    QVERIFY(waitUntil([&view]() { return view.isSettled() && !view.shownImage().isNull(); }));
    QVERIFY(!view.showsPlaceholder());
    QCOMPARE(view.decodedSize(), QSize(300, 420));
}

void ScoreViewTest::eachDecodeOpensTheFileOnce_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("a page decoded at once") << QSize(300, 420);
    QTest::newRow("a large page decoded on a worker") << ScorePages::backgroundDecodeSize();
}

void ScoreViewTest::eachDecodeOpensTheFileOnce()
{
    QFETCH(QSize, size);
    ShownView shown;
    ImageView& view = shown.view;
    auto book = SongBookPtr::create(1, QStringLiteral("赞美诗"), 0);
    const SongPtr score = makeScore(book, 0, 8);
    const QString path = SongBookStore::scoreImagePath(*score);
    QVERIFY(ScorePages::writePage(path, size.width(), size.height()));
    // Started after the page is written, as writing opens the file as well.
    countOpensOf(path);
    // Ends the counting on every way out, also when a QVERIFY below returns early, so later tests
    // are not counted.
    auto stopCounting = qScopeGuard([]() { countOpensOf(QString()); });
    shown.notifier.setCurrentSong(score);
    QVERIFY(waitUntil([&view]() { return view.isSettled() && !view.shownImage().isNull(); }, 10000));
    finishBackgroundDecodes();
    QCOMPARE(view.decodedSize(), size);
    // One open covers reading both the size and the pixels, on this thread or on a worker.
    QCOMPARE(g_opens.load(), 1);
    // Another layout scales the decoded page again without touching the file.
    g_opens = 0;
    shown.notifier.setFitWidth(false);
    shown.notifier.notifyListeners();
    // A scroll range of 0 tells that the whole-page layout is in place; the fit-width image before
    // it could be scrolled.
    QVERIFY(waitUntil([&view]() { return view.isSettled() && view.maxScrollOffset() == 0; }, 10000));
    finishBackgroundDecodes();
    QCOMPARE(g_opens.load(), 0);
}

namespace {
// One step of a drag: so many milliseconds after the step before, so many pixels to the right.
struct DragStep
{
    int afterMs;
    int dx;
};
using DragPath = QList<DragStep>;

// Drives a left-button drag through the view with the given event times, as a touchpad or
// mouse would deliver it, and releases at the last step.
void drag(QWidget* view, QPoint from, const DragPath& path)
{
    // The clock is made up and moves only by afterMs. No real time passes, so the result does not
    // depend on how fast the machine is, provided the view measures speed by event timestamps.
    ulong time = 100000;
    QPoint at = from;
    // Captures by reference, so each event takes the time and position as they are when it is
    // sent.
    auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        event.setTimestamp(time);
        QApplication::sendEvent(view, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    for (qsizetype i = 0; i < path.size(); ++i) {
        time += path.at(i).afterMs;
        // The move is applied before the event goes out, so the release already stands at the
        // final position.
        at.rx() += path.at(i).dx;
        // The last step is the release, with no button held any more. A path needs at least one
        // step, or the press would be left without its release.
        send(i + 1 == path.size() ? QEvent::MouseButtonRelease : QEvent::MouseMove,
             i + 1 == path.size() ? Qt::NoButton : Qt::LeftButton);
    }
}

DragPath steady(int steps, int everyMs, int dx)
{
    // For example steady(3, 16, -20) is three moves of 20 pixels to the left, 16 ms apart.
    return DragPath(steps, DragStep{everyMs, dx});
}
} // namespace

// Makes the list usable as a column type of a data table; the macro has to stand outside the
// unnamed namespace.
Q_DECLARE_METATYPE(DragPath)

void ScoreViewTest::swipePagesByEndSpeed_data()
{
    QTest::addColumn<DragPath>("path");
    QTest::addColumn<int>("pages"); // 1 next, -1 previous, 0 none
    // 300 pixels at 100 px/s, then 60 more in 48 ms: the whole drag averages below 200 px/s.
    QTest::newRow("slow, then a flick to the left: next") << steady(30, 100, -10) + steady(3, 16, -20) << 1;
    QTest::newRow("slow, then a flick to the right: previous")
        << steady(30, 100, 10) + steady(3, 16, 20) << -1;
    // As long as the first part of the rows above, but at 100 px/s up to the release: distance
    // alone does not turn the page.
    QTest::newRow("a slow drag of 300: nothing") << steady(30, 100, -10) << 0;
    // 150 pixels in 48 ms, then held still for 300 ms before the release.
    QTest::newRow("a flick that ends held still: nothing") << steady(3, 16, -50) + DragPath{{300, 0}} << 0;
    // 40 pixels in 20 ms is 2000 px/s, faster than the flicks above, yet too short a way to count
    // as a swipe.
    QTest::newRow("a fast drag of 40: nothing") << steady(2, 10, -20) << 0;
}

void ScoreViewTest::swipePagesByEndSpeed()
{
    QFETCH(DragPath, path);
    QFETCH(int, pages);
    TestEnvironment env;
    env.loadPrefs();
    SongNotifier notifier;
    ScoreImageModel model(&notifier);
    ImageView view(&model);
    view.resize(800, 600);
    view.show();
    QSignalSpy swiped(&view, &ImageView::swiped);
    drag(&view, QPoint(600, 300), path);
    // Counted as well as compared, so a drag that turns two pages fails.
    QCOMPARE(swiped.size(), pages == 0 ? 0 : 1);
    if (pages != 0)
        QCOMPARE(swiped.constFirst().constFirst().toBool(), pages == 1);
}

void ScoreViewTest::contextMenuEntries()
{
    TestEnvironment env;
    env.loadPrefs();
    ScoreController score;
    ScoreArea area(&score);
    // Without a score, "另存为" is listed but does nothing; the rooms not built yet add nothing.
    QCOMPARE(area.contextMenuLabels(), (QStringList{QStringLiteral("显示整张"), QStringLiteral("另存为")}));
    score.toggleFitWidth();
    // The entry names the layout it switches to and not the one in use, so it changes with each
    // toggle.
    QCOMPARE(area.contextMenuLabels().constFirst(), QStringLiteral("宽度适应"));
    auto outputs = std::make_shared<RecordedScoreOutputs>();
    // Registered after the area was made: the labels are worked out at each call, so new services
    // show up without building the area again.
    Registry::serve<ScoreProjection>(outputs);
    Registry::serve<ScoreFolderOpener>(outputs);
    QCOMPARE(area.contextMenuLabels(),
             (QStringList{QStringLiteral("投影到扩展屏(F12)"), QStringLiteral("宽度适应"),
                          QStringLiteral("打开存储位置"), QStringLiteral("另存为")}));
}

void ScoreViewTest::theWordsLayerTakesThePageGestures()
{
    TestEnvironment env;
    env.loadPrefs();
    // Without this maker the area has no widget to show the words in.
    Registry::Serving<ScoreWordsView> serving(std::make_shared<SongWordsViewMaker>());
    ScoreController score;
    ScoreArea area(&score);
    area.resize(600, 800);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    score.toggleLyricsShown();
    // The words view is created on demand, so the test waits for a visible label before it looks
    // for the view.
    QTRY_VERIFY(area.findChild<QLabel*>() && area.findChild<QLabel*>()->isVisible());
    auto* words = area.findChild<SongWordsView*>();
    QVERIFY(words);
    // The events go to the innermost label and not to the area, so they must find their way up to
    // the page gestures.
    QWidget* target = words->wordsLabel();
    const QPoint middle = target->rect().center();

    // A tap shows the bars for 3 s.
    QVERIFY(score.controlsHidden());
    QTest::mouseClick(target, Qt::LeftButton, {}, middle);
    QVERIFY(!score.controlsHidden());
    // The limit of 4 seconds leaves one second above the time the bars stay.
    QTRY_VERIFY_WITH_TIMEOUT(score.controlsHidden(), 4000);

    // A double click switches full screen, and back.
    const bool windowed = score.windowed();
    QTest::mouseDClick(target, Qt::LeftButton, {}, middle);
    QCOMPARE(score.windowed(), !windowed);
    QTest::mouseDClick(target, Qt::LeftButton, {}, middle);
    QCOMPARE(score.windowed(), windowed);
}

void ScoreViewTest::toolbarEntriesFollowTheirServices_data()
{
    QTest::addColumn<QStringList>("served");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("no rooms: recording and printing are left out")
        << QStringList() << QStringList{"整张", "刷新", "删除"} << "" << QStringList();
    QTest::newRow("a recorder: its entry starts it")
        << QStringList{"recording"} << QStringList{"整张", "录音", "刷新", "删除"} << "录音"
        << QStringList{"startRecording"};
    // Serving a printer brings the entry, but the score has no stored image, so pressing it must
    // not reach the service.
    QTest::newRow("printing without a stored image prints nothing")
        << QStringList{"printing"} << QStringList{"整张", "刷新", "删除", "打印"} << "打印" << QStringList();
}

void ScoreViewTest::toolbarEntriesFollowTheirServices()
{
    QFETCH(QStringList, served);
    QFETCH(QStringList, labels);
    QFETCH(QString, pressed);
    QFETCH(QStringList, calls);
    TestEnvironment env;
    env.loadPrefs();
    // One object plays both roles and is registered only for those the row names, so its list of
    // calls covers whichever button is pressed.
    auto outputs = std::make_shared<RecordedScoreOutputs>();
    if (served.contains(QStringLiteral("recording")))
        Registry::serve<ScoreRecording>(outputs);
    if (served.contains(QStringLiteral("printing")))
        Registry::serve<ScorePrinting>(outputs);
    ScoreController score;
    // On the desktop the start drops the 分享 entry, which is why the expected labels do not contain
    // it.
    score.start();
    auto book = SongBookPtr::create(1, QStringLiteral("赞美诗"), 0);
    score.setDisplayedScore(makeScore(book, 11, 1));
    ScoreToolbar toolbar(&score);
    QCOMPARE(toolbar.labels(), labels);
    if (!pressed.isEmpty()) {
        auto* entry = qobject_cast<QAbstractButton*>(toolbar.entry(pressed));
        QVERIFY(entry);
        entry->click();
    }
    QCOMPARE(outputs->calls, calls);
}

void ScoreViewTest::deleteMenuEntriesAskForTheirKind_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("word");
    QTest::newRow("删歌谱") << "删歌谱"
                            << "歌谱";
    QTest::newRow("删歌曲") << "删歌曲"
                            << "歌曲";
    QTest::newRow("删伴奏") << "删伴奏"
                            << "伴奏";
    QTest::newRow("删录音") << "删录音"
                            << "录音";
}

// "删除" on the toolbar opens the menu of local files; the entry picked asks about its own kind.
void ScoreViewTest::deleteMenuEntriesAskForTheirKind()
{
    QFETCH(QString, entry);
    QFETCH(QString, word);
    TestEnvironment env;
    env.loadPrefs();
    // Takes the place of the real question sheets, so the test can read the text and the buttons
    // without a user.
    ScriptedSheets sheets;
    ScoreController score;
    score.start();
    auto book = SongBookPtr::create(1, QStringLiteral("赞美诗"), 0);
    score.setDisplayedScore(makeScore(book, 11, 1));
    QWidget window;
    window.resize(400, 300);
    ScoreToolbar toolbar(&score, &window);
    window.show();
    auto* remove = qobject_cast<QAbstractButton*>(toolbar.entry(QStringLiteral("删除")));
    QVERIFY(remove);
    QTest::mouseClick(remove, Qt::LeftButton);
    QMenu* menu = toolbar.findChild<QMenu*>(QStringLiteral("deleteMenu"));
    QVERIFY(menu);
    // An entry's position is used for the click below, so the menu must be on screen first.
    QVERIFY(waitUntil([menu]() { return menu->isVisible(); }));
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == entry)
            chosen = action;
    QVERIFY(chosen);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
    // The sheet appears some time after the click; until then last gives null.
    QVERIFY(waitUntil([&sheets]() { return sheets.last() != nullptr; }));
    // The word stands in the text twice: 歌曲 gives the songs of the whole book or the song of the
    // current hymn. An entry tied to the wrong kind would show here.
    QCOMPARE(sheets.last()->text, QStringLiteral("您可以选择删除当前歌本中的所有") + word +
                                      QStringLiteral("或当前诗歌的") + word + QStringLiteral("。"));
    // Only the question is tested; no answer is chosen, so nothing is deleted.
    QCOMPARE(sheets.last()->actionLabels, (QStringList{QStringLiteral("删单首"), QStringLiteral("删整本")}));
}

void ScoreViewTest::descriptionRendersHtml()
{
    TestEnvironment env;
    ScoreDescriptionController controller;
    ScoreDescriptionView view(&controller, {});
    controller.setTexts(QStringLiteral("奇异恩典"), QStringLiteral("<p>第一段<br><b>第二段</b></p>"));
    QCOMPARE(view.titleText(), QStringLiteral("奇异恩典"));
    // The tags must be gone and the br has to become a line break; HTML shown as plain text would
    // fail.
    QCOMPARE(view.bodyPlainText(), QStringLiteral("第一段\n第二段"));
    // An empty text has to clear the body, or the paragraph of the song before would stay under
    // the new title.
    controller.setTexts(QStringLiteral("平安夜"), QString());
    QCOMPARE(view.titleText(), QStringLiteral("平安夜"));
    QVERIFY(view.bodyPlainText().isEmpty());
}

void ScoreViewTest::historyPanelListsAndClears()
{
    TestEnvironment env;
    env.loadPrefs();
    // The history is kept in the personal database, which must exist before the controller records
    // anything.
    QVERIFY(LibraryTest::makePersonal());
    BrowseHistoryController history;
    struct RecordedOpener : HistoryScoreOpener
    {
        void openHistoryEntry(const HistoryEntry& entry) override { opened = entry; }
        HistoryEntry opened;
    };
    auto opener = std::make_shared<RecordedOpener>();
    Registry::serve<HistoryScoreOpener>(opener);
    // A reference into the opener, which the shared pointer keeps alive to the end of the method,
    // so it shows the entry opened last.
    const HistoryEntry& opened = opener->opened;
    BrowseHistoryPanel panel(&history, {});
    panel.resize(320, 600);
    panel.show();
    auto book = SongBookPtr::create(1, QStringLiteral("赞美诗"), 0);
    // Recorded after the panel is shown, so the row count also proves that an open panel follows
    // the history.
    history.recordHistory(makeScore(book, 11, 11));
    history.recordHistory(makeScore(book, 12, 12, QString(), true));
    QCOMPARE(panel.rowCount(), 2);
    QVERIFY(RecordListRows::tap(panel.historyRows(), 1));
    // The newest entry comes first: song 12 is row 0, and row 1 is song 11, recorded before it.
    QCOMPARE(opened.no, 11);
    panel.clearAll();
    QCOMPARE(panel.rowCount(), 0);
    // The panel is empty at once, but the rows in the database may go a little later, so the table
    // is queried until it has none.
    QVERIFY(waitUntil([]() {
        return LibraryTest::query(databaseFilePath(QLatin1String(kPersonalDatabase)), "select * from History")
            .rows.isEmpty();
    }));
}

QTEST_MAIN(ScoreViewTest)
#include "tst_score_view.moc"
