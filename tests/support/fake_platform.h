/*
 * Replaces the platform services with in-memory objects, so tests need no desktop, network or
 * dialogs. Traffic runs both ways through public fields: a test sets the answers before the app
 * asks and reads what was recorded afterwards. FakePlatform makes one fake of each kind, registers
 * them with its registrar and keeps typed pointers through which the test reaches them.
 */
#pragma once

#include "app/platform/connectivity.h"
#include "app/platform/device_info.h"
#include "app/platform/file_dialogs.h"
#include "app/platform/hot_key_service.h"
#include "app/platform/multi_window.h"
#include "app/platform/plugin_registrar.h"
#include "app/platform/url_launcher.h"
#include "app/platform/wake_lock.h"
#include "app/platform/window_manager.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <utility>

// Fakes of the platform services that record what the app asked of them.
class FakeWindowManager : public WindowManager
{
    Q_OBJECT
public:
    using WindowManager::WindowManager;
    // Set before start-up to make ensureInitialized() return false; the call is logged all the
    // same.
    bool initializeFails = false;
    QList<WindowOptions> optionsSeen;
    // Not a full log: sizes, full screen and close prevention are kept in their own fields, and
    // the title, frame and always-on-top setters leave no trace.
    QStringList calls;
    QSizeF currentSize;
    QSizeF minimum;
    bool visible = false;
    bool fullScreen = false;
    bool preventClose = false;
    bool destroyed = false;

    bool ensureInitialized() override
    {
        calls << QStringLiteral("ensureInitialized");
        return !initializeFails;
    }
    // Runs ready before returning, with the size already applied, so the callback sees the new
    // size. An empty size, such as a default QSizeF, leaves currentSize alone.
    void waitUntilReadyToShow(const WindowOptions& options, std::function<void()> ready) override
    {
        optionsSeen << options;
        if (!options.size.isEmpty())
            currentSize = options.size;
        if (ready)
            ready();
    }
    // Nothing in this class turns visible off again, not even destroy().
    void show() override { visible = true, calls << QStringLiteral("show"); }
    void restore() override { calls << QStringLiteral("restore"); }
    bool isMinimized() const override { return false; }
    bool isVisible() const override { return visible; }
    void focus() override { calls << QStringLiteral("focus"); }
    void destroy() override { destroyed = true, calls << QStringLiteral("destroy"); }
    void setSize(const QSizeF& size) override { currentSize = size; }
    QSizeF size() const override { return currentSize; }
    void setMinimumSize(const QSizeF& size) override { minimum = size; }
    void center() override { calls << QStringLiteral("center"); }
    void setFrame(const QRectF&) override {}
    // The frame stays at the origin, since center() and setFrame() do not move it; only its size
    // follows setSize().
    QRectF frame() const override { return QRectF(QPointF(0, 0), currentSize); }
    void setTitle(const QString&) override {}
    void setFullScreen(bool on) override { fullScreen = on; }
    bool isFullScreen() const override { return fullScreen; }
    void setAlwaysOnTop(bool) override {}
    void setPreventClose(bool prevent) override { preventClose = prevent; }
    // There is no real widget behind the fake, so callers get null.
    QWidget* window() const override { return nullptr; }
};

class FakeConnectivity : public Connectivity
{
    Q_OBJECT
public:
    using Connectivity::Connectivity;
    // nullopt stands for a failed check and comes with the error text; an empty list is still an
    // answer.
    std::optional<QList<ConnectivityKind>> answer = QList<ConnectivityKind>{ConnectivityKind::wifi};
    QString error = QStringLiteral("PlatformException(no backend)");
    std::optional<QList<ConnectivityKind>> checkConnectivity(QString* e) override
    {
        if (!answer && e)
            *e = error;
        return answer;
    }
    // Only emits the signal. A test that wants later checks to agree has to set answer as well.
    void change(const QList<ConnectivityKind>& kinds) { Q_EMIT connectivityChanged(kinds); }
};

class FakeWakeLock : public WakeLock
{
    Q_OBJECT
public:
    using WakeLock::WakeLock;
    // Counts repeated calls, which on cannot show: enable, enable, disable gives 2 and false.
    int enableCalls = 0;
    bool on = false;
    void enable() override { ++enableCalls, on = true; }
    void disable() override { on = false; }
    bool isEnabled() const override { return on; }
};

class FakeUrlLauncher : public UrlLauncher
{
    Q_OBJECT
public:
    using UrlLauncher::UrlLauncher;
    QList<QUrl> launched;
    bool launch(const QUrl& url) override
    {
        launched << url;
        // Reports success without opening anything.
        return true;
    }
};

class FakeFileDialogs : public FileDialogs
{
    Q_OBJECT
public:
    using FileDialogs::FileDialogs;
    // Shared by pickFolder(), pickFile() and saveFile(), and returned again until the test changes
    // it; pickFiles() uses nextPaths.
    QString nextPath;
    QStringList nextPaths;
    QCoro::Task<QString> pickFolder(QString, QString) override { co_return nextPath; }
    QCoro::Task<QString> pickFile(QString, QString, QStringList) override { co_return nextPath; }
    QCoro::Task<QStringList> pickFiles(QString, QString, QStringList) override { co_return nextPaths; }
    QCoro::Task<QString> saveFile(QString, QString, QStringList) override { co_return nextPath; }
};

class FakeHotKeys : public HotKeyService
{
    Q_OBJECT
public:
    using HotKeyService::HotKeyService;
    // In order of registration, duplicates included. A test presses a key by calling the stored
    // function.
    QList<std::pair<HotKey, std::function<void()>>> keys;
    int unregisterAllCalls = 0;
    void registerHotKey(const HotKey& k, std::function<void()> f) override { keys.append({k, std::move(f)}); }
    void unregisterHotKey(const HotKey& k) override
    {
        // Removes every entry for the key, so one call undoes a double registration.
        keys.removeIf([&](const auto& e) { return e.first == k; });
    }
    void unregisterAll() override { ++unregisterAllCalls, keys.clear(); }
    QList<HotKey> registeredHotKeys() const override
    {
        QList<HotKey> out;
        for (const auto& e : keys)
            out << e.first;
        return out;
    }
};

class FakeDeviceInfo : public DeviceInfo
{
    Q_OBJECT
public:
    using DeviceInfo::DeviceInfo;
    // Unset at first, so the three directory queries answer nullopt until a test gives them a
    // path.
    std::optional<QString> support, documents, cache;
    QString version = QStringLiteral("6.2.1");
    QString build = QStringLiteral("113");
    std::optional<QString> applicationSupportDirectory() override { return support; }
    std::optional<QString> documentsDirectory() override { return documents; }
    std::optional<QString> cacheDirectory() override { return cache; }
    QString appVersion() override { return version; }
    QString buildNumber() override { return build; }
    // Fixed values, so results do not depend on the machine that runs the tests.
    QString osName() override { return QStringLiteral("debian"); }
    QString osVersion() override { return QStringLiteral("Debian GNU/Linux 12"); }
    QString deviceName() override { return QStringLiteral("test-host"); }
    QString machineId() override { return QStringLiteral("0123456789abcdef"); }
};

// A registrar filled with one fake of each service, owning them.
struct FakePlatform
{
    FakePlatform();
    ~FakePlatform();
    // Declared before owner and therefore destroyed after it: the registrar is still there while
    // the fakes are being deleted.
    PluginRegistrar registrar;
    QObject owner;
    // These pointers belong to owner and are valid as long as this struct; a test must not delete
    // them.
    FakeWindowManager* windowManager;
    FakeConnectivity* connectivity;
    FakeWakeLock* wakeLock;
    FakeUrlLauncher* urlLauncher;
    FakeFileDialogs* fileDialogs;
    FakeHotKeys* hotKeys;
    FakeDeviceInfo* deviceInfo;
};
