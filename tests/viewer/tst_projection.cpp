/*
 * Tests both ends of score projection. On the sending side a controller picks the screens, opens
 * one window on each and passes on the main view's score and scroll position as JSON messages;
 * fakes record these as text, so their order can be compared. On the receiving side a projection
 * window is given such messages directly and its offset and path are checked. The screen chooser,
 * which writes the preference that the controller reads, is tested as well. Page decoding runs on
 * other threads, so tests that depend on it wait before they check.
 */
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/library/song_book_store.h"
#include "app/platform/multi_window.h"
#include "app/viewer/projection_controller.h"
#include "app/viewer/score_controller.h"
#include "app/viewer/ui/image_view.h"
#include "app/viewer/ui/projection_screen_chooser.h"
#include "app/viewer/ui/projection_window_app.h"
#include "app/viewer/ui/score_area.h"
#include "app/widgets/bottom_sheet_panel.h"
#include "tests/support/fake_presentation.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/score_pages.h"
#include "tests/support/test_environment.h"
#include "tests/viewer/viewer_fakes.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

namespace {
// A projection controller over fake screens and windows, with the focus timer caught.
struct Rig
{
    // The controller is already built when this body runs, so the scheduler is replaced before a
    // test can start a projection. Tasks are kept instead of run, and a test calls pending itself
    // rather than wait for the delay.
    Rig()
    {
        env.loadPrefs();
        projection.setScheduler([this](int delay, std::function<void()> task) {
            delays << delay;
            pending = std::move(task);
        });
    }
    TestEnvironment env;
    RecordedToasts toasts;
    ScoreController score;
    FakeScreenList screens;
    FakeMultiWindow windows;
    int focused = 0;
    QList<int> delays;
    std::function<void()> pending;
    // Declared last because it holds pointers to the members above: it is built after them and
    // destroyed before them.
    ProjectionController projection{&score, &windows, &screens, [this]() { ++focused; }};
};

SongPtr shownScore(const QString& path, const QString& title)
{
    auto score = SongPtr::create();
    score->name = title;
    score->imagePath = path;
    return score;
}

void settle()
{
    // Waiting for the pool ends the decoding work, and the short event loop run then delivers its
    // results to the GUI thread. Only the global pool is covered, so work on another pool needs a
    // wait of its own.
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(30);
}
} // namespace

class ProjectionTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eligibleScreens_data();
    void eligibleScreens();
    void startAndStop();
    void removedScreenClosesItsWindow();
    void mainViewFeedsTheWindows();
    void theBarReadsInTheDarkTheme();
    void receiver_data();
    void receiver();
    void receiverCloses();
    void chooserRewritesThePreference();
    void realText_data();
    void realText();
};

void ProjectionTest::eligibleScreens_data()
{
    QTest::addColumn<QList<QSize>>("sizes");
    // An index into sizes; -1 stands for an unknown main screen.
    QTest::addColumn<int>("main");
    // Screens are numbered from 1 here, each in angle brackets, while windowsOn counts from 0:
    // "<2>" disables index 1.
    QTest::addColumn<QString>("disabled");
    QTest::addColumn<QList<int>>("windowsOn");
    // The smallest width to height ratio among the screens used, or 0 when nothing is projected.
    // For indexes 1 and 2 that is the lesser of 1920/1080 = 1.78 and 1280/1024 = 1.25.
    QTest::addColumn<double>("ratio");
    QTest::addColumn<bool>("chooser"); // the screen chooser opens instead of the toast
    const QList<QSize> three{{1280, 800}, {1920, 1080}, {1280, 1024}};
    QTest::newRow("two extended") << three << 0 << QString() << QList<int>{1, 2} << 1.25 << false;
    QTest::newRow("<2> disabled") << three << 0 << QStringLiteral("<2>") << QList<int>{2} << 1.25 << false;
    // Without a known main screen the first one is eligible too. With the third disabled, 1280/800
    // = 1.6 is less than 1.78 and becomes the ratio.
    QTest::newRow("no main screen") << three << -1 << QStringLiteral("<3>") << QList<int>{0, 1} << 1.6
                                    << false;
    // The brackets belong to the match: a plain search for "1" or "2" would find both digits in
    // "<12>" and wrongly drop two screens.
    QTest::newRow("<12> is not <1>") << three << -1 << QStringLiteral("<12>") << QList<int>{0, 1, 2} << 1.25
                                     << false;
    // Extended screens exist but all are switched off, so the user gets the chooser; the toast is
    // for the case where there is none.
    QTest::newRow("others disabled") << three << 0 << QStringLiteral("<2><3>") << QList<int>{} << 0.0 << true;
    QTest::newRow("one screen") << QList<QSize>{{1280, 800}} << 0 << QString() << QList<int>{} << 0.0
                                << false;
    // A single screen is not used even when it is not known to be the main one.
    QTest::newRow("one screen, main unknown")
        << QList<QSize>{{1920, 1080}} << -1 << QString() << QList<int>{} << 0.0 << false;
}

void ProjectionTest::eligibleScreens()
{
    QFETCH(QList<QSize>, sizes);
    QFETCH(int, main);
    QFETCH(QString, disabled);
    QFETCH(QList<int>, windowsOn);
    QFETCH(double, ratio);
    QFETCH(bool, chooser);
    Rig rig;
    int chooserOpened = 0;
    rig.projection.setScreenChooser([&chooserOpened](const QList<ScreenInfo>&) { ++chooserOpened; });
    rig.screens.setSizes(sizes, main < 0 ? std::nullopt : std::optional<int>(main));
    PrefKeys::ProjectionDisabledScreen.set(disabled);
    rig.score.setDisplayedScore(shownScore(QStringLiteral("/data/a.jpg"), QStringLiteral("A")));
    rig.projection.startProjection();

    QCOMPARE(rig.windows.open.size(), windowsOn.size());
    for (int i = 0; i < windowsOn.size(); ++i)
        QCOMPARE(rig.windows.frames.value(rig.windows.open.at(i)),
                 rig.screens.list.at(windowsOn.at(i)).frame);
    QCOMPARE(rig.score.projectionState(), ratio);
    QCOMPARE(chooserOpened, chooser ? 1 : 0);
    QCOMPARE(rig.toasts.texts(), windowsOn.isEmpty() && !chooser
                                     ? QStringList{QStringLiteral("没有检测到扩展屏")}
                                     : QStringList{});
}

void ProjectionTest::startAndStop()
{
    Rig rig;
    rig.screens.setSizes({{1280, 800}, {1920, 1080}, {1280, 1024}});
    rig.score.setDisplayedScore(shownScore(QStringLiteral("/数据/say \"hi\".jpg"), QStringLiteral("主恩")));
    QSignalSpy state(&rig.score, &ScoreController::projectionStateChanged);
    rig.projection.startProjection();

    const QString args =
        QStringLiteral("{\"path\":\"/数据/say \\\"hi\\\".jpg\",\"name\":\"主恩\",\"aspectRatio\":1.25}");
    QCOMPARE(rig.windows.calls,
             (QStringList{QStringLiteral("create ") + args, "setFrame 1", "center 1",
                          "setTitle 1 Another window", "show 1", QStringLiteral("create ") + args,
                          "setFrame 2", "center 2", "setTitle 2 Another window", "show 2"}));
    // Two windows open, but the state changes only once.
    QCOMPARE(state.count(), 1);
    // The main window takes the keys back 2 s later, not before.
    QCOMPARE(rig.delays, QList<int>{2000});
    QCOMPARE(rig.focused, 0);
    rig.pending();
    QCOMPARE(rig.focused, 1);

    rig.windows.calls.clear();
    // A start while already projecting must neither open further windows nor send anything.
    rig.projection.startProjection();
    QCOMPARE(rig.windows.calls, QStringList{});

    rig.projection.closeProjectionWindows();
    // The windows are asked to close by message, not closed directly.
    QCOMPARE(rig.windows.calls, (QStringList{"send 1 close ", "send 2 close "}));
    QCOMPARE(rig.score.projectionState(), 0.0);

    rig.windows.calls.clear();
    rig.projection.closeProjectionWindows();
    // After the close there is no receiver left, so these calls must be dropped without a trace.
    rig.projection.sendDisplay(QStringLiteral("/data/b.jpg"), 1);
    rig.projection.sendScroll(10, 100);
    QCOMPARE(rig.windows.calls, QStringList{});
}

void ProjectionTest::removedScreenClosesItsWindow()
{
    Rig rig;
    rig.screens.setSizes({{1280, 800}, {1920, 1080}, {1280, 1024}});
    rig.projection.startProjection();
    rig.windows.calls.clear();
    rig.screens.remove(1);
    // A window whose screen has gone is closed directly, without a close message, and the
    // projection goes on with window 2.
    QCOMPARE(rig.windows.calls, QStringList{"close 1"});
    QVERIFY(rig.score.isProjecting());
    rig.projection.sendScroll(1, 2);
    QCOMPARE(rig.windows.calls.last(), QStringLiteral("send 2 scroll {\"offset\":1.0,\"total\":2.0}"));
}

void ProjectionTest::mainViewFeedsTheWindows()
{
    Rig rig;
    rig.screens.setSizes({{1280, 800}, {1000, 1000}});
    const auto first = shownScore(rig.env.root() + QStringLiteral("/1.jpg"), QStringLiteral("一"));
    const auto second = shownScore(rig.env.root() + QStringLiteral("/2.jpg"), QStringLiteral("二"));
    ScorePages::writePage(*first->imagePath, 400, 1200);
    ScorePages::writePage(*second->imagePath, 400, 1600);
    // The rig owns the controller as a plain member, so the shared pointer gets a deleter that
    // does nothing; an ordinary one would delete the member.
    auto served = std::shared_ptr<ProjectionController>(&rig.projection, [](ProjectionController*) {});
    Registry::Serving<ScoreProjection> serving(served);
    ScoreArea area(&rig.score);
    area.resize(400, 600);
    area.show();
    rig.score.setDisplayedScore(first);
    settle();
    // Started while the main view is scrolled, the windows open at the same reading position.
    area.imageView()->setScrollOffset(300);
    // The calls are emptied just before the start, so the scroll message found below must stem
    // from the start itself.
    rig.windows.calls.clear();
    rig.projection.startProjection();
    QVERIFY(area.projectionBar()->isVisible());
    // A box of ratio 1.0 above the bar, the view without padding.
    QCOMPARE(area.imageView()->geometry(), QRect(0, 0, 400, 400));
    // The expected text is built from the view's current values, because the new box changes the
    // scroll range and with it the offset of 300 set before.
    const QString opening = QStringLiteral("send 1 scroll {\"offset\":%1,\"total\":%2}")
                                .arg(QString::number(area.imageView()->scrollOffset(), 'f', 1),
                                     QString::number(area.imageView()->maxScrollOffset(), 'f', 1));
    QVERIFY(area.imageView()->scrollOffset() > 0);
    QVERIFY2(rig.windows.calls.contains(opening), qPrintable(rig.windows.calls.join(QLatin1Char('\n'))));
    QCOMPARE(area.contextMenuLabels().constFirst(), QStringLiteral("退出投影"));
    // No gestures while projecting: a tap brings no bars, a double click keeps the window.
    const bool windowed = rig.score.windowed();
    QTest::mouseClick(area.imageView(), Qt::LeftButton, {}, QPoint(200, 200));
    QTest::mouseDClick(area.imageView(), Qt::LeftButton, {}, QPoint(200, 200));
    // Gives a delayed reaction to the tap time to appear before its absence is checked.
    QTest::qWait(400);
    QVERIFY(rig.score.controlsHidden());
    QCOMPARE(rig.score.windowed(), windowed);
    rig.windows.calls.clear();

    rig.score.setDisplayedScore(second);
    settle();
    area.imageView()->setScrollOffset(600);
    area.imageView()->setScrollOffset(1200);
    const auto display = [&](int revision) {
        return QStringLiteral("send 1 display {\"path\":\"") + *second->imagePath +
               QStringLiteral("\",\"name\":\"二\",\"revision\":") + QString::number(revision) +
               QLatin1Char('}');
    };
    const int revision = area.imageView()->model()->revision();
    // The order matters. The first message still carries the range of the old page, 1200 - 400 =
    // 800, as it is sent before the new page is in place. The later ones have the new range, 1600
    // - 400 = 1200.
    QCOMPARE(rig.windows.calls,
             (QStringList{// the new score starts at its top
                          "send 1 scroll {\"offset\":0.0,\"total\":800.0}", display(revision),
                          "send 1 scroll {\"offset\":600.0,\"total\":1200.0}",
                          "send 1 scroll {\"offset\":1200.0,\"total\":1200.0}"}));
    // The same file written anew (downloaded again, "刷新") reaches the windows under a new revision.
    rig.windows.calls.clear();
    // The path stays the same and only the content changes, so a receiver comparing paths alone
    // would keep the old picture. The revision, one higher, tells it to load again.
    ScorePages::writePage(*second->imagePath, 400, 2000);
    area.imageView()->model()->showScoreImage(*second->imagePath);
    settle();
    QVERIFY2(rig.windows.calls.contains(display(revision + 1)),
             qPrintable(rig.windows.calls.join(QLatin1Char('\n'))));

    // Back in the normal layout the view reports nothing more.
    rig.projection.closeProjectionWindows();
    QVERIFY(!area.projectionBar()->isVisible());
    rig.windows.calls.clear();
    rig.score.setDisplayedScore(first);
    settle();
    area.imageView()->setScrollOffset(100);
    QCOMPARE(rig.windows.calls, QStringList{});
}

void ProjectionTest::theBarReadsInTheDarkTheme()
{
    Rig rig;
    rig.screens.setSizes({{1280, 800}, {1000, 1000}});
    const auto shown = shownScore(rig.env.root() + QStringLiteral("/1.jpg"), QStringLiteral("一"));
    ScorePages::writePage(*shown->imagePath, 400, 1200);
    auto served = std::shared_ptr<ProjectionController>(&rig.projection, [](ProjectionController*) {});
    Registry::Serving<ScoreProjection> serving(served);
    // The dark theme's palette, in force before the page is made, as at a start in the dark theme.
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        dark.setColor(role, Qt::white);
    dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    QApplication::setPalette(dark);
    QImage shot;
    {
        ScoreArea area(&rig.score);
        area.resize(400, 600);
        area.show();
        rig.score.setDisplayedScore(shown);
        settle();
        rig.projection.startProjection();
        auto* screensButton =
            area.projectionBar()->findChild<QPushButton*>(QStringLiteral("projectionScreens"));
        QVERIFY(screensButton);
        // Only the button's rectangle is grabbed, translated from bar to area coordinates, so the
        // score page cannot add dark pixels to the count.
        shot = area.grab(QRect(area.projectionBar()->mapTo(&area, screensButton->geometry().topLeft()),
                               screensButton->size()))
                   .toImage();
        rig.projection.closeProjectionWindows();
    }
    QApplication::setPalette(before);
    // The bar stays light in the dark theme, so its text must stay dark on it.
    int darkPixels = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            darkPixels += QColor(shot.pixel(x, y)).lightness() < 100 ? 1 : 0;
    }
    QVERIFY2(darkPixels > 20, qPrintable(QString::number(darkPixels)));
}

void ProjectionTest::receiver_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("pathChanged");
    // Every row starts at offset 800 of 2000. The sender's position is scaled to the window's own
    // range: 300 / 1200 * 2000 = 500.
    QTest::newRow("scroll") << "scroll"
                            << R"({"offset":300,"total":1200})" << 500 << false;
    // 1500 / 1200 * 2000 would be 2500, so the offset is held at the maximum of 2000.
    QTest::newRow("scroll past the end") << "scroll"
                                         << R"({"offset":1500,"total":1200})" << 2000 << false;
    // A total of 0 means that the sender has nothing to scroll; the window goes to the top instead
    // of dividing by zero.
    QTest::newRow("total 0") << "scroll"
                             << R"({"offset":300,"total":0})" << 0 << false;
    // Unlike a total of 0, a missing total makes the message invalid, and the position stays at
    // 800.
    QTest::newRow("scroll without total") << "scroll"
                                          << R"({"offset":300})" << 800 << false;
    QTest::newRow("bad JSON") << "scroll"
                              << R"({"offset":)" << 800 << false;
    // SAME, OTHER and SAME@n are placeholders; the test turns them into JSON once the temporary
    // paths are known.
    QTest::newRow("same path") << "display"
                               << "SAME" << 800 << false;
    QTest::newRow("new path") << "display"
                              << "OTHER" << 800 << true;
    QTest::newRow("same path, the revision shown") << "display"
                                                   << "SAME@3" << 800 << false;
    // A revision other than the 3 already told counts as a change, although the path is equal.
    QTest::newRow("same path written anew") << "display"
                                            << "SAME@4" << 800 << true;
    QTest::newRow("display without path") << "display"
                                          << R"({"name":"x"})" << 800 << false;
    QTest::newRow("display array") << "display"
                                   << R"(["x"])" << 800 << false;
    QTest::newRow("unknown method") << "zoom"
                                    << R"({"offset":0,"total":1})" << 800 << false;
}

void ProjectionTest::receiver()
{
    QFETCH(QString, method);
    QFETCH(QString, arguments);
    QFETCH(int, offset);
    QFETCH(bool, pathChanged);
    TestEnvironment env;
    const QString path = env.root() + QStringLiteral("/tall.jpg");
    const QString other = env.root() + QStringLiteral("/other.jpg");
    // 1000 wide in a 1000 x 1000 box: a 1000 x 3000 page scrolls by up to 2000.
    ScorePages::writePage(path, 1000, 3000);
    ScorePages::writePage(other, 1000, 3000);
    ProjectionWindowApp app(path, 1.0);
    app.resize(1000, 1000);
    app.show();
    // The window decodes on a pool of its own: wait for the page to land.
    QTRY_COMPARE_WITH_TIMEOUT(app.maxScrollOffset(), 2000, 10000);
    // 0.4 of the range of 2000 puts the window at 800, a position that differs from both ends, so
    // an ignored message can be told from a jump.
    app.projectionMessageHandler(QStringLiteral("scroll"), QStringLiteral(R"({"offset":0.4,"total":1})"));
    QCOMPARE(app.scrollOffset(), 800);

    // The window was told revision 3 of its file.
    app.projectionMessageHandler(method,
                                 QStringLiteral(R"({"path":"%1","name":"n","revision":3})").arg(path));
    // Created after the message above, so that only the signals of the row's message are counted.
    QSignalSpy changed(&app, &ProjectionWindowApp::projectionImagePathChanged);
    const bool toOther = arguments == QLatin1String("OTHER");
    if (arguments == QLatin1String("SAME") || toOther) {
        arguments = QStringLiteral(R"({"path":"%1","name":"n"})").arg(toOther ? other : path);
    } else if (arguments.startsWith(QLatin1String("SAME@"))) {
        // mid(5) cuts off "SAME@" and leaves the revision number.
        arguments = QStringLiteral(R"({"path":"%1","name":"n","revision":%2})").arg(path, arguments.mid(5));
    }
    app.projectionMessageHandler(method, arguments);
    // Checked right after the message, without a wait, so a new path must not move the offset at
    // once.
    QCOMPARE(app.scrollOffset(), offset);
    QCOMPARE(changed.count(), pathChanged ? 1 : 0);
    QCOMPARE(app.projectionImagePath(), toOther ? other : path);
}

void ProjectionTest::receiverCloses()
{
    WindowChannel channel;
    ProjectionWindowApp app(QString(), 1.25);
    int closes = 0;
    app.registerProjectionHandler(&channel, [&closes]() { ++closes; });
    // The file need not exist, as only the path taken from the message is checked.
    Q_EMIT channel.messageReceived(0, QStringLiteral("display"), QStringLiteral(R"({"path":"/x.jpg"})"));
    QCOMPARE(closes, 0);
    QCOMPARE(app.projectionImagePath(), QStringLiteral("/x.jpg"));
    Q_EMIT channel.messageReceived(0, QStringLiteral("close"), QString());
    QCOMPARE(closes, 1);
}

void ProjectionTest::chooserRewritesThePreference()
{
    TestEnvironment env;
    env.loadPrefs();
    FakeScreenList screens;
    screens.setSizes({{1280, 800}, {1920, 1080}, {1366, 768}});
    QWidget host;
    host.resize(600, 600);
    host.show();
    auto* panel = ProjectionScreenChooser::show(screens.screens(), &host);
    QVERIFY(panel);
    const auto checks = panel->findChildren<QCheckBox*>();
    QCOMPARE(checks.size(), 3);
    auto* size2 = panel->findChild<QWidget*>(QStringLiteral("screenRow2"))
                      ->findChild<QLabel*>(QStringLiteral("screenSize"));
    QCOMPARE(size2->text(), QStringLiteral("1920.0x1080.0"));
    panel->findChild<QCheckBox*>(QStringLiteral("screenCheck2"))->setChecked(false);
    panel->findChild<QCheckBox*>(QStringLiteral("screenCheck3"))->setChecked(false);
    // Each cleared box adds its screen to the stored text, without a save step.
    QCOMPARE(PrefKeys::ProjectionDisabledScreen.get(), QStringLiteral("<2><3>"));
    // Ticking a box again removes only its own entry and leaves the other in place.
    panel->findChild<QCheckBox*>(QStringLiteral("screenCheck2"))->setChecked(true);
    QCOMPARE(PrefKeys::ProjectionDisabledScreen.get(), QStringLiteral("<3>"));
}

void ProjectionTest::realText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // A whole number keeps its ".0", which is why the chooser shows 1920.0x1080.0.
    QTest::newRow("whole") << 1920.0 << "1920.0";
    QTest::newRow("half") << 1366.5 << "1366.5";
    // A fraction without an end is written with 16 significant digits and not cut to a fixed
    // number of decimals.
    QTest::newRow("third") << 1000.0 / 3 << "333.3333333333333";
}

void ProjectionTest::realText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(ProjectionScreenChooser::realText(value), text);
}

QTEST_MAIN(ProjectionTest)
#include "tst_projection.moc"
