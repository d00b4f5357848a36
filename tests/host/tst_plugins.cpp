/*
 * Checks the plugins of the Linux host on real widgets: which ones a main window and a projection
 * window register and in what order, how projection windows are created, addressed and closed by
 * id, how a window is sized, closed and watched, and how audio and recording depend on a media
 * library in a given folder. PluginRegistration fills a registrar for a window, and QtMultiWindow
 * hands a context with a registrar of its own to a callback for each new window. Effects that may
 * come late are waited for with a time limit before they are compared.
 */
#include "app/platform/plugin_registrar.h"
#include "app/shell/module_entry.h"
#include "host/plugin_registration.h"
#include "plugins/audio_player/qt_audio_backend.h"
#include "plugins/audio_player/qt_audio_player_factory.h"
#include "plugins/hot_keys/in_app_hot_keys.h"
#include "plugins/life_cycle/qt_window_life_cycle.h"
#include "plugins/multi_window/qt_multi_window.h"
#include "plugins/recorder/qt_recorder_factory.h"
#include "plugins/window_manager/qt_window_manager.h"
#include "tests/support/test_environment.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMediaPlayer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <QWindow>

class PluginsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mainWindowGetsEveryPluginInOrder();
    void projectionWindowsLeaveTheMainRegistrarAlone();
    void lifeCycleReportsShownHiddenActiveInactive();
    void subWindowRunsTheEntryWithItsIdAndArguments();
    void messagesArriveQueuedAtTheirWindow();
    void closingAProjectionWithBadArgumentsLeavesNoWindow();
    void windowManagerTurnsACloseIntoARequest();
    void storedSizeLargerThanTheScreenIsLimited_data();
    void storedSizeLargerThanTheScreenIsLimited();
    void inAppHotKeyFiresOncePerPress();
    void audioPlayerWaitsForTheFirstPlay();
    void audioPlayerLoadsTheMediaLibraryAtTheFirstPlay_data();
    void audioPlayerLoadsTheMediaLibraryAtTheFirstPlay();
    void recorderComesFromTheMediaLibrary_data();
    void recorderComesFromTheMediaLibrary();
};

namespace {
// The fixed order of the main window (the empty slots have no plugin on Linux yet), then the
// Linux services the list has no slot for.
const QStringList kMainOrder{"IncomingLinks",   "AudioPlayerFactory", "Connectivity",  "WindowLifeCycle",
                             "MultiWindow",     "FileDialogs",        "HotKeyService", "PrintDialog",
                             "RecorderFactory", "ScreenList",         "UrlLauncher",   "WindowManager",
                             "MediaKeyFeed",    "WakeLock",           "DeviceInfo",    "CredentialStore"};
// A projection window gets only these two from the host.
const QStringList kSubWindowOrder{"WindowLifeCycle", "WindowManager"};
} // namespace

void PluginsTest::mainWindowGetsEveryPluginInOrder()
{
    QWidget window;
    PluginRegistrar registrar;
    PluginRegistration::registerAllPlugins(registrar, &window);
    // Comparing the whole list catches a plugin that is missing, added or moved.
    QCOMPARE(registrar.registrationOrder(), kMainOrder);
    PluginRegistrar sub;
    PluginRegistration::registerSubWindowPlugins(sub, &window);
    QCOMPARE(sub.registrationOrder(), kSubWindowOrder);
}

void PluginsTest::projectionWindowsLeaveTheMainRegistrarAlone()
{
    auto* window = new QWidget;
    PluginRegistrar registrar;
    QtMultiWindow* multi = PluginRegistration::registerAllPlugins(registrar, window);
    WindowManager* mainManager = registrar.find<WindowManager>();
    QList<QWidget*> subWindows;
    // The callback has to run inside createWindow, as the loop below counts the new window right
    // after that call. It fills the registrar of the context, never the main one.
    multi->setWindowCreatedCallback([&](qint64, HostContext* context, const QString&) {
        PluginRegistration::registerSubWindowPlugins(*context->registrar, context->window);
        // The channel is the multi-window plugin's own; the host adds exactly its two plugins.
        QCOMPARE(context->registrar->registrationOrder(), QStringList{"WindowChannel"} + kSubWindowOrder);
        // Both plugins must belong to the new window; one tied to the main window would steer or
        // report the wrong one.
        QCOMPARE(context->registrar->find<WindowManager>()->window(), context->window);
        QCOMPARE(context->registrar->find<WindowLifeCycle>()->parent(), context->window);
        subWindows << context->window;
    });
    // Repeated so that anything left over from a closed projection would show up in the next
    // round.
    for (int round = 0; round < 3; ++round) {
        const qint64 id = multi->createWindow(QStringLiteral("{}"));
        QCOMPARE(subWindows.size(), round + 1);
        QVERIFY(subWindows.last() != window);
        multi->close(id);
        // Closing may finish later, so the next round starts only when no window is listed.
        QVERIFY(waitUntil([&]() { return multi->windows().isEmpty(); }));
    }
    QCOMPARE(registrar.registrationOrder(), kMainOrder);
    // The same object as before, not merely one of the same type: a projection that registered its
    // manager here would have replaced it.
    QCOMPARE(registrar.find<WindowManager>(), mainManager);
    QCOMPARE(mainManager->window(), window);
    delete window;
}

void PluginsTest::lifeCycleReportsShownHiddenActiveInactive()
{
    QWidget window;
    // Takes the activation away while the first window stays visible, which is the only way here
    // to see Inactive before Hidden.
    QWidget other;
    QtWindowLifeCycle lifeCycle(&window);
    QCOMPARE(lifeCycle.state(), WindowLifeCycle::State::Hidden);
    QList<WindowLifeCycle::State> seen;
    connect(&lifeCycle, &WindowLifeCycle::stateChanged, this, [&](WindowLifeCycle::State s) { seen << s; });
    using S = WindowLifeCycle::State;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    window.hide();
    // Hidden is the last state expected, so once it has arrived the list is complete.
    QVERIFY(waitUntil([&]() { return !seen.isEmpty() && seen.last() == S::Hidden; }));
    // The exact list also rules out repeated reports and states of the other window.
    QCOMPARE(seen, QList<S>({S::Shown, S::Active, S::Inactive, S::Hidden}));
    QCOMPARE(lifeCycle.state(), S::Hidden);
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
    // The callback overwrites the three variables each time, so they hold the values of the second
    // window.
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
    // Listens on the channel of this one window, before anything is sent.
    QSignalSpy spy(multi.channel(id), &WindowChannel::messageReceived);
    multi.send(id, QStringLiteral("display"), QStringLiteral("{\"path\":\"x\"}"));
    multi.send(id, QStringLiteral("close"), QString());
    QCOMPARE(spy.count(), 0); // never inside the sender's call
    QVERIFY(spy.wait(2000) || spy.count() == 2);
    // QSignalSpy::wait returns at the first signal, and the second message may still be on its
    // way.
    QVERIFY(waitUntil([&]() { return spy.count() == 2; }));
    // The second argument of the signal is the message's name; the two must arrive in the order
    // they were sent.
    QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("display"));
    QCOMPARE(spy.at(1).at(1).toString(), QStringLiteral("close"));
    multi.send(99, QStringLiteral("display"), QString()); // an unknown window: nothing happens
}

void PluginsTest::closingAProjectionWithBadArgumentsLeavesNoWindow()
{
    QtMultiWindow multi;
    multi.setWindowCreatedCallback([](qint64 id, HostContext* context, const QString& args) {
        PluginRegistration::registerSubWindowPlugins(*context->registrar, context->window);
        // The argument list of a projection window: a fixed word, the window's id as decimal text,
        // then the text given to createWindow.
        QStringList arguments{QStringLiteral("multi_window"), QString::number(id), args};
        ModuleEntry::main(context, arguments);
    });
    multi.createWindow(QStringLiteral("not json"));
    multi.createWindow(QString());
    // Nothing in this test calls close, so the windows can only disappear because the entry gives
    // up on text it cannot read.
    QVERIFY(waitUntil([&]() { return multi.windows().isEmpty(); }));
}

void PluginsTest::windowManagerTurnsACloseIntoARequest()
{
    // Made with new because manager.destroy() deletes it below; a window on the stack would be
    // destroyed a second time at the end of the test.
    auto* window = new QWidget;
    QtWindowManager manager(window);
    QVERIFY(manager.ensureInitialized());
    bool ready = false;
    WindowOptions options;
    options.size = QSizeF(800, 600);
    options.minimumSize = QSizeF(400, 550);
    options.center = true;
    // The callback may come after this call has returned, so size and minimum size are read only
    // once it has run.
    manager.waitUntilReadyToShow(options, [&]() { ready = true; });
    QVERIFY(waitUntil([&]() { return ready; }));
    QCOMPARE(window->size(), QSize(800, 600));
    QCOMPARE(window->minimumSize(), QSize(400, 550));
    manager.show();
    manager.setPreventClose(true);
    QSignalSpy requests(&manager, &WindowManager::closeRequested);
    // With closing prevented, close() answers false, one request is reported and the window stays
    // visible, so the receiver of the request decides.
    QVERIFY(!window->close());
    QCOMPARE(requests.count(), 1);
    QVERIFY(window->isVisible());
    // A QPointer turns null when its object is deleted, which makes the deletion visible without
    // touching the dead window.
    QPointer<QWidget> guard(window);
    manager.destroy();
    QVERIFY(waitUntil([&]() { return guard.isNull(); }));
}

void PluginsTest::storedSizeLargerThanTheScreenIsLimited_data()
{
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QSize>("opened"); // empty: the screen's available size
    QTest::newRow("larger both ways") << QSize(5000, 4000) << QSize();
    // A width or height of -1 is replaced in the test by what the screen leaves; QSize() has -1 in
    // both.
    QTest::newRow("wider only") << QSize(5000, 600) << QSize(-1, 600);
    QTest::newRow("taller only") << QSize(500, 4000) << QSize(500, -1);
    QTest::newRow("fits") << QSize(500, 600) << QSize(500, 600);
}

void PluginsTest::storedSizeLargerThanTheScreenIsLimited()
{
    QFETCH(QSize, stored);
    QFETCH(QSize, opened);
    auto* window = new QWidget;
    QtWindowManager manager(window);
    QVERIFY(manager.ensureInitialized());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The large rows prove something only if the screen really is smaller than the stored size.
    QVERIFY(area.width() < 5000 && area.height() < 4000);
    bool ready = false;
    WindowOptions options;
    options.size = QSizeF(stored);
    options.minimumSize = QSizeF(400, 550);
    options.center = true;
    manager.waitUntilReadyToShow(options, [&]() { ready = true; });
    QVERIFY(waitUntil([&]() { return ready; }));
    manager.show();
    // The whole frame fits, so the window is the screen less the frame.
    const QSize frameExtra = window->frameGeometry().size() - window->geometry().size();
    if (opened.width() < 0)
        opened.setWidth(area.width() - frameExtra.width());
    if (opened.height() < 0)
        opened.setHeight(area.height() - frameExtra.height());
    if (opened.isEmpty())
        opened = area.size() - frameExtra;
    QCOMPARE(window->size(), opened);
    const QRect frame = window->frameGeometry();
    QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("frame %1,%2 %3x%4 in %5x%6")
                                                  .arg(frame.x())
                                                  .arg(frame.y())
                                                  .arg(frame.width())
                                                  .arg(frame.height())
                                                  .arg(area.width())
                                                  .arg(area.height())));
    // Centering is measured on the frame, not on the content, and must still hold after the size
    // was limited.
    QCOMPARE(window->frameGeometry().center(), area.center());
    delete window;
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
    // Sent to the QWindow, so the key takes the way of a real one instead of going straight to a
    // widget. A click is a press and a release, and the count of 1 shows that the release does not
    // fire.
    QTest::keyClick(window.windowHandle(), Qt::Key_M, Qt::ControlModifier);
    QTest::keyClick(window.windowHandle(), Qt::Key_M); // without Ctrl: not the hot key
    QCOMPARE(fired, 1);
    // From here on the same key must leave the count at 1.
    hotKeys.unregisterAll();
    QTest::keyClick(window.windowHandle(), Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(fired, 1);
}

// The slots defined further down run as well, since the macro needs only the class declaration
// above.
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
    // There is nothing to resume before a first play, so the call has to report failure.
    QVERIFY(!backend.resume(&error));
    QVERIFY(!backend.play(QStringLiteral("/nonexistent/song.mp3"), &error));
    QVERIFY(error.startsWith(QStringLiteral("PathNotFoundException")));
    QCOMPARE(backend.state(), AudioBackend::State::stopped);
    // The missing file must be noticed before a player is made, so even this failed play leaves no
    // QMediaPlayer behind.
    QVERIFY(backend.findChildren<QMediaPlayer*>().isEmpty());
}

void PluginsTest::audioPlayerLoadsTheMediaLibraryAtTheFirstPlay_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("error");
    // Whether a backend from the library must exist after the first play.
    QTest::addColumn<bool>("loaded");
    // Loaded, the player itself answers for the missing file.
    QTest::newRow("media library beside the module")
        << QStringLiteral(VELMORA_BINARY_DIR "/data") << QStringLiteral("PathNotFoundException") << true;
    QTest::newRow("media library missing")
        << QStringLiteral("/nonexistent") << QStringLiteral("无法载入音频组件") << false;
}

void PluginsTest::audioPlayerLoadsTheMediaLibraryAtTheFirstPlay()
{
    QFETCH(QString, folder);
    QFETCH(QString, error);
    QFETCH(bool, loaded);
    QtAudioPlayerFactory factory(folder);
    QObject owner;
    // Gives a player even when the folder has no library; the failure comes out only at play.
    AudioBackend* player = factory.createPlayer(&owner);
    player->pause();
    player->seek(1000);
    player->stop();
    QString failure;
    QVERIFY(!player->resume(&failure));
    // The loaded backend becomes a child of this player, so no child means that the earlier calls
    // have not loaded the library.
    QVERIFY(player->findChildren<AudioBackend*>().isEmpty());
    QVERIFY(!player->play(QStringLiteral("/nonexistent/song.mp3"), &failure));
    // Only the beginning is compared. It tells the two causes apart: the library was loaded and
    // missed the file, or the library itself was missing.
    QVERIFY2(failure.startsWith(error), qPrintable(failure));
    QCOMPARE(player->findChildren<AudioBackend*>().size(), loaded ? 1 : 0);
    QCOMPARE(player->state(), AudioBackend::State::stopped);
    // findChildren searches all levels, so this covers the loaded backend too: for a missing file
    // it makes no media player either.
    QVERIFY(player->findChildren<QMediaPlayer*>().isEmpty());
}

void PluginsTest::recorderComesFromTheMediaLibrary_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("made");
    QTest::newRow("media library beside the module") << QStringLiteral(VELMORA_BINARY_DIR "/data") << true;
    // No recorder rather than a crash: the take reports that it cannot record.
    QTest::newRow("media library missing") << QStringLiteral("/nonexistent") << false;
}

void PluginsTest::recorderComesFromTheMediaLibrary()
{
    QFETCH(QString, folder);
    QFETCH(bool, made);
    QtRecorderFactory factory(folder);
    // Declared after the factory and therefore destroyed before it, together with the recorder it
    // owns.
    QObject owner;
    RecorderBackend* recorder = factory.createRecorder(&owner);
    // Unlike the audio player, which is made in any case, the recorder is null when the library is
    // missing, so callers have to check it.
    QCOMPARE(recorder != nullptr, made);
    if (recorder)
        QCOMPARE(recorder->parent(), &owner);
}

#include "tst_plugins.moc"
