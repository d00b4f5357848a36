#include "app/platform/plugin_registrar.h"
#include "app/shell/module_entry.h"
#include "host/plugin_registration.h"
#include "plugins/audio_player/qt_audio_backend.h"
#include "plugins/hot_keys/in_app_hot_keys.h"
#include "plugins/multi_window/qt_multi_window.h"
#include "plugins/window_manager/qt_window_manager.h"
#include "tests/support/test_environment.h"

#include <QKeyEvent>
#include <QMediaPlayer>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <QWindow>

class PluginsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mainWindowGetsEveryPluginInOrder();
    void subWindowRunsTheEntryWithItsIdAndArguments();
    void messagesArriveQueuedAtTheirWindow();
    void closingAProjectionWithBadArgumentsLeavesNoWindow();
    void windowManagerTurnsACloseIntoARequest();
    void inAppHotKeyFiresOncePerPress();
    void audioPlayerWaitsForTheFirstPlay();
};

void PluginsTest::mainWindowGetsEveryPluginInOrder()
{
    QWidget window;
    PluginRegistrar registrar;
    PluginRegistration::registerAllPlugins(registrar, &window);
    QCOMPARE(registrar.registrationOrder(),
             QStringList({"AudioPlayerFactory", "MediaKeyFeed", "Connectivity", "MultiWindow", "FileDialogs",
                          "HotKeyService", "UrlLauncher", "WindowManager", "WakeLock", "DeviceInfo",
                          "CredentialStore"}));
    PluginRegistrar sub;
    PluginRegistration::registerSubWindowPlugins(sub, &window);
    QCOMPARE(sub.registrationOrder(), QStringList({"WindowManager"}));
}

void PluginsTest::subWindowRunsTheEntryWithItsIdAndArguments()
{
    QtMultiWindow multi;
    qint64 seenId = -1;
    QString seenArgs;
    QWidget* seenWindow = nullptr;
    multi.setWindowCreatedCallback([&](qint64 id, HostContext* context, const QString& args) {
        seenId = id;
        seenArgs = args;
        seenWindow = context->window;
        QVERIFY(context->registrar->find<WindowChannel>());
    });
    const qint64 first = multi.createWindow(QStringLiteral("{\"path\":\"/a.jpg\"}"));
    const qint64 second = multi.createWindow(QStringLiteral("{}"));
    QCOMPARE(seenId, second);
    QVERIFY(first != second);
    QCOMPARE(seenArgs, QStringLiteral("{}"));
    QVERIFY(seenWindow);
    QCOMPARE(multi.windows(), QList<qint64>({first, second}));
    multi.close(first);
    QVERIFY(waitUntil([&]() { return multi.windows() == QList<qint64>({second}); }));
}

void PluginsTest::messagesArriveQueuedAtTheirWindow()
{
    QtMultiWindow multi;
    const qint64 id = multi.createWindow(QStringLiteral("{}"));
    QSignalSpy spy(multi.channel(id), &WindowChannel::messageReceived);
    multi.send(id, QStringLiteral("display"), QStringLiteral("{\"path\":\"x\"}"));
    multi.send(id, QStringLiteral("close"), QString());
    QCOMPARE(spy.count(), 0); // never inside the sender's call
    QVERIFY(spy.wait(2000) || spy.count() == 2);
    QVERIFY(waitUntil([&]() { return spy.count() == 2; }));
    QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("display"));
    QCOMPARE(spy.at(1).at(1).toString(), QStringLiteral("close"));
    multi.send(99, QStringLiteral("display"), QString()); // an unknown window: nothing happens
}

void PluginsTest::closingAProjectionWithBadArgumentsLeavesNoWindow()
{
    QtMultiWindow multi;
    multi.setWindowCreatedCallback([](qint64 id, HostContext* context, const QString& args) {
        PluginRegistration::registerSubWindowPlugins(*context->registrar, context->window);
        QStringList arguments{QStringLiteral("multi_window"), QString::number(id), args};
        ModuleEntry::main(context, arguments);
    });
    multi.createWindow(QStringLiteral("not json"));
    multi.createWindow(QString());
    QVERIFY(waitUntil([&]() { return multi.windows().isEmpty(); }));
}

void PluginsTest::windowManagerTurnsACloseIntoARequest()
{
    auto* window = new QWidget;
    QtWindowManager manager(window);
    QVERIFY(manager.ensureInitialized());
    bool ready = false;
    WindowOptions options;
    options.size = QSizeF(800, 600);
    options.minimumSize = QSizeF(400, 550);
    options.center = true;
    manager.waitUntilReadyToShow(options, [&]() { ready = true; });
    QVERIFY(waitUntil([&]() { return ready; }));
    QCOMPARE(window->size(), QSize(800, 600));
    QCOMPARE(window->minimumSize(), QSize(400, 550));
    manager.show();
    manager.setPreventClose(true);
    QSignalSpy requests(&manager, &WindowManager::closeRequested);
    QVERIFY(!window->close());
    QCOMPARE(requests.count(), 1);
    QVERIFY(window->isVisible());
    QPointer<QWidget> guard(window);
    manager.destroy();
    QVERIFY(waitUntil([&]() { return guard.isNull(); }));
}

void PluginsTest::inAppHotKeyFiresOncePerPress()
{
    InAppHotKeys hotKeys;
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int fired = 0;
    hotKeys.registerHotKey(HotKey{Qt::Key_M, Qt::ControlModifier, QStringLiteral("inapp"), QString()},
                           [&]() { ++fired; });
    QTest::keyClick(window.windowHandle(), Qt::Key_M, Qt::ControlModifier);
    QTest::keyClick(window.windowHandle(), Qt::Key_M); // without Ctrl: not the hot key
    QCOMPARE(fired, 1);
    hotKeys.unregisterAll();
    QTest::keyClick(window.windowHandle(), Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(fired, 1);
}

QTEST_MAIN(PluginsTest)
void PluginsTest::audioPlayerWaitsForTheFirstPlay()
{
    // The media backend probes the sound devices when its first player is made; a run that
    // never plays must not pay for it, and the controls must be safe before it exists.
    QtAudioBackend backend;
    backend.pause();
    backend.seek(5000000);
    backend.stop();
    QString error;
    QVERIFY(!backend.resume(&error));
    QVERIFY(!backend.play(QStringLiteral("/nonexistent/song.mp3"), &error));
    QVERIFY(error.startsWith(QStringLiteral("PathNotFoundException")));
    QCOMPARE(backend.state(), AudioBackend::State::stopped);
    QVERIFY(backend.findChildren<QMediaPlayer*>().isEmpty());
}

#include "tst_plugins.moc"
