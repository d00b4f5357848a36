#include "app/platform/plugin_registrar.h"
#include "host/host_platform.h"
#include "host/plugin_registration.h"
#include "plugins/deep_links/local_link_server.h"
#include "plugins/multi_window/qt_multi_window.h"
#include "velmora_build_settings.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QLibrary>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {
using ModuleEntry = int (*)(HostContext*, int, const char* const*);

int callEntry(ModuleEntry entry, HostContext* context, const std::vector<std::string>& arguments)
{
    std::vector<const char*> argv;
    argv.reserve(arguments.size());
    for (const auto& a : arguments)
        argv.push_back(a.c_str());
    return entry(context, static_cast<int>(argv.size()), argv.data());
}

int failStart(const QString& message)
{
    std::fprintf(stderr, "velmora: %s\n", message.toUtf8().constData());
    HostPlatform::endProcess();
    return 1;
}

// The icon renders beside the module, from 16 to 256 pixels.
std::vector<QImage> programIconImages(const QDir& data)
{
    std::vector<QImage> images;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QImage image(data.filePath(QStringLiteral("icons/velmora-%1.png").arg(size)));
        if (!image.isNull())
            images.push_back(image);
    }
    return images;
}

QIcon programIcon(const std::vector<QImage>& images)
{
    QIcon icon;
    for (const QImage& image : images)
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

#ifdef Q_OS_WIN
// Hands the native messages to the Windows layer, which follows the system's theme changes.
class ThemeMessageFilter : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType == "windows_generic_MSG")
            HostPlatform::handleNativeMessage(message);
        return false;
    }
};
#endif
} // namespace

int main(int argc, char* argv[])
{
    HostPlatform::beginProcess();
    // Before QApplication takes its own options ("-style", "-title", ...) out of argv: the module
    // gets every argument byte for byte.
    const std::vector<std::string> arguments = HostPlatform::entryArguments(argc, argv);

    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));
    // The exact file beside the program's real path (a link in bin/ resolves to it), never one
    // found through the working folder or by trying other names.
    const QDir data(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data")));
    // The icon's seven sizes are decoded on a thread of their own while the module loads and the
    // plugins register.
    std::vector<QImage> iconImages;
    std::jthread iconReader([&iconImages, data]() { iconImages = programIconImages(data); });
    // The font database is read on a thread of its own (after the font configuration) while the
    // module loads and the plugins register; the start page's first text finds it ready.
    std::jthread fontDatabaseReader([]() {
        HostPlatform::finishBeginProcess();
        QFontDatabase::families();
    });

    QStringList moduleArguments;
    for (const auto& a : arguments)
        moduleArguments.append(QString::fromStdString(a));
    // A link while Velmora already runs goes to that start, and this one ends.
    const QString scheme = QString::fromLatin1(BuildSettings::kLinkScheme);
    const QString link = LocalLinkServer::linkIn(scheme, moduleArguments);
    if (!link.isEmpty() && LocalLinkServer::forwardToRunning(scheme, link)) {
        HostPlatform::endProcess();
        return 0;
    }

    const QString modulePath = data.filePath(QString::fromLatin1(HostPlatform::moduleFileName()));
    if (!QFileInfo(modulePath).isFile())
        return failStart(QStringLiteral("找不到应用模块 %1").arg(QDir::toNativeSeparators(modulePath)));
    QLibrary module(modulePath);
    if (!module.load())
        return failStart(QStringLiteral("无法载入应用模块：%1").arg(module.errorString()));
    auto entry = reinterpret_cast<ModuleEntry>(module.resolve("velmora_module_main"));
    if (!entry)
        return failStart(QStringLiteral("应用模块 %1 没有入口 velmora_module_main")
                             .arg(QDir::toNativeSeparators(modulePath)));

    auto* window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Velmora"));
    window->setObjectName(QStringLiteral("VelmoraHostWindow"));
    // Logical pixels: Qt scales them by the screen's DPI. The window stays hidden; the module
    // shows it when its first page is ready.
    window->setGeometry(10, 10, 1280, 720);

#ifdef Q_OS_WIN
    ThemeMessageFilter themeFilter;
    app.installNativeEventFilter(&themeFilter);
    HostPlatform::applySystemTheme(static_cast<std::uintptr_t>(window->winId()));
#endif

    PluginRegistrar registrar;
    QtMultiWindow* multiWindow = PluginRegistration::registerAllPlugins(registrar, window, moduleArguments);
    multiWindow->setWindowCreatedCallback([entry](qint64 windowId, HostContext* context,
                                                  const QString& args) {
        PluginRegistration::registerSubWindowPlugins(*context->registrar, context->window);
        callEntry(entry, context,
                  {"multi_window", QByteArray::number(windowId).toStdString(), args.toUtf8().toStdString()});
    });

    HostContext context{window, &registrar};
    fontDatabaseReader.join();
    // Before the module shows the window, so the window manager finds the icon when it maps it.
    iconReader.join();
    // The icon keeps its own pixmaps; the decoded files go.
    const QIcon icon = programIcon(std::exchange(iconImages, {}));
    QApplication::setWindowIcon(icon);
    window->setWindowIcon(icon);
    const int started = callEntry(entry, &context, arguments);
    if (started != 0) {
        delete window;
        return failStart(QStringLiteral("应用模块未能启动（返回 %1）").arg(started));
    }
    const int code = app.exec();
    HostPlatform::endProcess();
    return code;
}
