#include "app/library/browse_history_controller.h"
#include "app/library/ui/browse_history_panel.h"
#include "app/platform/plugin_registrar.h"
#include "app/core/preference_keys.h"
#include "app/core/theme_colors.h"
#include "app/viewer/song_notifier.h"
#include "app/viewer/score_controller.h"
#include "app/viewer/score_description_controller.h"
#include "app/viewer/score_image_model.h"
#include "app/viewer/score_image_path.h"
#include "app/viewer/score_screen_hooks.h"
#include "app/viewer/ui/image_view.h"
#include "app/viewer/ui/score_area.h"
#include "app/viewer/ui/score_description_view.h"
#include "tests/library/library_test_support.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_environment.h"
#include "tests/viewer/viewer_fakes.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {
// A white page with a black bar across its top, stored where the score's image belongs.
SongPtr scoreWithImage(int width, int height, qint64 number = 3)
{
    auto book = SongBookPtr::create(1, QStringLiteral("赞美诗"), 0);
    const SongPtr score = makeScore(book, 0, number);
    QImage page(width, height, QImage::Format_RGB32);
    page.fill(Qt::white);
    for (int y = 0; y < height / 10; ++y)
        for (int x = 0; x < width; ++x)
            page.setPixel(x, y, qRgb(0, 0, 0));
    const QString path = scoreImagePath(*score);
    QDir().mkpath(QFileInfo(path).path());
    page.save(path, "JPG", 95);
    return score;
}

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
    void cleanup() { setDarkTheme(std::nullopt); }
    void fitWidthAndWholePage();
    void newerScoreWinsOverAReadOnItsWay();
    void darkInversion_data();
    void darkInversion();
    void brokenFileShowsThePlaceholder();
    void swipePagesByEndSpeed_data();
    void swipePagesByEndSpeed();
    void contextMenuEntries();
    void descriptionRendersHtml();
    void historyPanelListsAndClears();
};

void ScoreViewTest::fitWidthAndWholePage()
{
    TestEnvironment env;
    env.loadPrefs();
    SongNotifier notifier;
    ImageView view(&notifier);
    view.resize(400, 300);
    view.show();
    notifier.setCurrentSong(scoreWithImage(200, 800));
    QVERIFY(waitUntil([&view]() { return view.isSettled() && !view.shownImage().isNull(); }));
    QCOMPARE(view.decodedSize(), QSize(200, 800));
    // Fit width: as wide as the view, and the tall rest scrolls (with 100 below the image).
    QCOMPARE(qRound(view.shownImage().width() / view.shownImage().devicePixelRatio()), 400);
    QCOMPARE(view.maxScrollOffset(), 1600 + 100 - 300);
    notifier.setFitWidth(false);
    notifier.notifyListeners();
    QVERIFY(waitUntil([&view]() {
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
    ImageView view(&notifier);
    view.resize(400, 300);
    view.show();
    notifier.setCurrentSong(scoreWithImage(200, 800, 3));
    QVERIFY(waitUntil([&view]() { return view.isSettled() && !view.shownImage().isNull(); }));
    // The next score's file is read while the view is told to build again.
    notifier.setCurrentSong(scoreWithImage(300, 150, 4));
    notifier.notifyListeners();
    QVERIFY(waitUntil([&view]() { return view.isSettled(); }));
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
    ImageView view(&notifier);
    view.resize(300, 300);
    view.show();
    notifier.setCurrentSong(scoreWithImage(300, 300));
    QVERIFY(waitUntil([&view]() { return view.isSettled() && !view.shownImage().isNull(); }));
    QCOMPARE(view.isInverted(), inverted);
    // The page's white turns dark and its black bar light.
    const QImage shown = view.shownImage();
    const int page = qGray(shown.pixel(shown.width() / 2, shown.height() * 3 / 4));
    const int bar = qGray(shown.pixel(shown.width() / 2, 2));
    QCOMPARE(page < 60, inverted);
    QCOMPARE(bar > 190, inverted);
    // Switching the preference redraws the same file.
    PrefKeys::InvertImage.set(!invertPreference);
    QVERIFY(
        waitUntil([&]() { return view.isSettled() && view.isInverted() == (dark && !invertPreference); }));
}

void ScoreViewTest::brokenFileShowsThePlaceholder()
{
    TestEnvironment env;
    env.loadPrefs();
    auto book = SongBookPtr::create(1, QStringLiteral("赞美诗"), 0);
    const SongPtr score = makeScore(book, 0, 4);
    QVERIFY(LibraryTest::writeFile(scoreImagePath(*score), "not a jpeg"));
    SongNotifier notifier;
    ImageView view(&notifier);
    QSignalSpy sizes(&view, &ImageView::imageSizeKnown);
    view.resize(300, 300);
    notifier.setCurrentSong(score);
    QVERIFY(sizes.wait(3000));
    QCOMPARE(sizes.constFirst(), (QList<QVariant>{0, 0}));
    QVERIFY(view.showsPlaceholder());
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
    ulong time = 100000;
    QPoint at = from;
    auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        event.setTimestamp(time);
        QApplication::sendEvent(view, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    for (qsizetype i = 0; i < path.size(); ++i) {
        time += path.at(i).afterMs;
        at.rx() += path.at(i).dx;
        send(i + 1 == path.size() ? QEvent::MouseButtonRelease : QEvent::MouseMove,
             i + 1 == path.size() ? Qt::NoButton : Qt::LeftButton);
    }
}

DragPath steady(int steps, int everyMs, int dx)
{
    return DragPath(steps, DragStep{everyMs, dx});
}
} // namespace

Q_DECLARE_METATYPE(DragPath)

void ScoreViewTest::swipePagesByEndSpeed_data()
{
    QTest::addColumn<DragPath>("path");
    QTest::addColumn<int>("pages"); // 1 next, -1 previous, 0 none
    // 300 pixels at 100 px/s, then 60 more in 48 ms: the whole drag averages below 200 px/s.
    QTest::newRow("slow, then a flick to the left: next") << steady(30, 100, -10) + steady(3, 16, -20) << 1;
    QTest::newRow("slow, then a flick to the right: previous")
        << steady(30, 100, 10) + steady(3, 16, 20) << -1;
    QTest::newRow("a slow drag of 300: nothing") << steady(30, 100, -10) << 0;
    // 150 pixels in 48 ms, then held still for 300 ms before the release.
    QTest::newRow("a flick that ends held still: nothing") << steady(3, 16, -50) + DragPath{{300, 0}} << 0;
    QTest::newRow("a fast drag of 40: nothing") << steady(2, 10, -20) << 0;
}

void ScoreViewTest::swipePagesByEndSpeed()
{
    QFETCH(DragPath, path);
    QFETCH(int, pages);
    TestEnvironment env;
    env.loadPrefs();
    SongNotifier notifier;
    ImageView view(&notifier);
    view.resize(800, 600);
    view.show();
    QSignalSpy swiped(&view, &ImageView::swiped);
    drag(&view, QPoint(600, 300), path);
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
    QCOMPARE(area.contextMenuLabels().constFirst(), QStringLiteral("宽度适应"));
    scoreScreenHooks().startProjection = []() {};
    scoreScreenHooks().openScoreFolder = [](const SongPtr&) {};
    QCOMPARE(area.contextMenuLabels(),
             (QStringList{QStringLiteral("投影到扩展屏(F12)"), QStringLiteral("宽度适应"),
                          QStringLiteral("打开存储位置"), QStringLiteral("另存为")}));
    scoreScreenHooks() = ScoreScreenHooks();
}

void ScoreViewTest::descriptionRendersHtml()
{
    TestEnvironment env;
    ScoreDescriptionController controller;
    ScoreDescriptionView view(&controller, {});
    controller.setTexts(QStringLiteral("奇异恩典"), QStringLiteral("<p>第一段<br><b>第二段</b></p>"));
    QCOMPARE(view.titleText(), QStringLiteral("奇异恩典"));
    QCOMPARE(view.bodyPlainText(), QStringLiteral("第一段\n第二段"));
    controller.setTexts(QStringLiteral("平安夜"), QString());
    QCOMPARE(view.titleText(), QStringLiteral("平安夜"));
    QVERIFY(view.bodyPlainText().isEmpty());
}

void ScoreViewTest::historyPanelListsAndClears()
{
    TestEnvironment env;
    env.loadPrefs();
    QVERIFY(LibraryTest::makePersonal());
    BrowseHistoryController history;
    HistoryEntry opened;
    history.setOpenScoreCallback([&opened](const HistoryEntry& entry) { opened = entry; });
    BrowseHistoryPanel panel(&history, {});
    panel.resize(320, 600);
    panel.show();
    auto book = SongBookPtr::create(1, QStringLiteral("赞美诗"), 0);
    history.recordHistory(makeScore(book, 11, 11));
    history.recordHistory(makeScore(book, 12, 12, QString(), true));
    QCOMPARE(panel.rowCount(), 2);
    QTest::mouseClick(panel.row(1), Qt::LeftButton);
    QCOMPARE(opened.no, 11);
    panel.clearAll();
    QCOMPARE(panel.rowCount(), 0);
    QVERIFY(waitUntil([]() {
        return LibraryTest::query(databaseFilePath(QLatin1String(kPersonalDatabase)), "select * from History")
            .rows.isEmpty();
    }));
}

QTEST_MAIN(ScoreViewTest)
#include "tst_score_view.moc"
