/*
 * Runs the projection controller against the real multi-window plugin and checks where its windows
 * land. main writes a layout of three screens to a JSON file and hands it to Qt's offscreen
 * platform before the application object exists. The test then registers the plugins for a main
 * window and sets a callback that prepares each new sub window and records it. Starting the
 * projection fills that record, which the test compares with the second and third screens before
 * it closes the windows again.
 */
#include "app/core/registry.h"
#include "app/platform/plugin_registrar.h"
#include "app/platform/screen_list.h"
#include "app/shell/module_entry.h"
#include "app/viewer/projection_controller.h"
#include "app/viewer/score_controller.h"
#include "host/plugin_registration.h"
#include "plugins/multi_window/qt_multi_window.h"
#include "tests/support/score_pages.h"
#include "tests/support/test_environment.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

// Three screens side by side on the offscreen platform, the main window on the first.
class ProjectionScreensTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void windowsLandOnTheirScreens();
};

void ProjectionScreensTest::windowsLandOnTheirScreens()
{
    QCOMPARE(QGuiApplication::screens().size(), 3);
    TestEnvironment env;
    env.loadPrefs();
    auto* window = new QWidget;
    // Lies wholly inside the first screen, which covers 0 to 1280 by 0 to 800, so screens 1 and 2
    // are the ones left for projection.
    window->setGeometry(100, 100, 800, 600);
    window->show();
    PluginRegistrar registrar;
    QtMultiWindow* multi = PluginRegistration::registerAllPlugins(registrar, window);
    PluginRegistrar::setMainRegistrar(&registrar);
    QList<QWidget*> windows;
    // Must be set before startProjection: the size check right after that call relies on the
    // callback having run for both windows by then.
    multi->setWindowCreatedCallback([&](qint64 id, HostContext* context, const QString& args) {
        PluginRegistration::registerSubWindowPlugins(*context->registrar, context->window);
        ModuleEntry::main(context, {QStringLiteral("multi_window"), QString::number(id), args});
        windows << context->window;
    });
    const QString image = env.root() + QStringLiteral("/score.jpg");
    ScorePages::writePage(image, 800, 1200);
    auto score = SongPtr::create();
    score->name = QStringLiteral("主恩");
    score->imagePath = image;
    ScoreController controller;
    controller.setDisplayedScore(score);
    ProjectionController projection(&controller, multi, registrar.find<ScreenList>(), []() {});
    projection.startProjection();

    QCOMPARE(windows.size(), 2);
    QVERIFY(waitUntil([&]() { return windows.at(0)->isVisible() && windows.at(1)->isVisible(); }));
    const auto screens = QGuiApplication::screens();
    for (int i = 0; i < 2; ++i) {
        QWidget* shown = windows.at(i);
        // The list of windows starts at the second screen, so window 0 belongs on s2 and window 1
        // on s3.
        QCOMPARE(shown->screen()->name(), screens.at(i + 1)->name());
        QVERIFY(waitUntil([&]() { return shown->geometry() == screens.at(i + 1)->geometry(); }));
        QCOMPARE(shown->windowTitle(), QStringLiteral("Another window"));
    }
    // 1920 / 1080 and 1280 / 1024: the narrower ratio is shared.
    QCOMPARE(controller.projectionState(), 1.25);

    projection.closeProjectionWindows();
    // Closing is awaited, so that the registrar and the main window are still there while the sub
    // windows go.
    QVERIFY(waitUntil([&]() { return multi->windows().isEmpty(); }));
    PluginRegistrar::setMainRegistrar(nullptr);
    delete window;
}

int main(int argc, char** argv)
{
    // The folder is removed with this object, so it is declared ahead of the application that
    // reads the file.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"screens":[
        {"name":"s1","x":0,"y":0,"width":1280,"height":800,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1},
        {"name":"s2","x":1280,"y":0,"width":1920,"height":1080,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1},
        {"name":"s3","x":3200,"y":0,"width":1280,"height":1024,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    // Closing flushes the text to disk; the platform plugin opens the same file by its path.
    file.close();
    // Qt picks its platform plugin while QApplication is constructed, so a later change of the
    // variable would have no effect.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toLocal8Bit());
    QApplication app(argc, argv);
    ProjectionScreensTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_projection_screens.moc"
