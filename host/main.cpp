#include "app/platform/plugin_registrar.h"
#include "host/host_platform.h"
#include "host/plugin_registration.h"
#include "plugins/multi_window/qt_multi_window.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QLibrary>
#include <QWidget>
#include <cstdio>
#include <vector>

namespace {
using ModuleEntry = int (*)(HostContext*, int, const char* const*);

int callEntry(ModuleEntry entry, HostContext* context, const QStringList& arguments)
{
    std::vector<QByteArray> utf8;
    utf8.reserve(arguments.size());
    for (const QString& a : arguments)
        utf8.push_back(a.toUtf8());
    std::vector<const char*> argv;
    for (const auto& a : utf8)
        argv.push_back(a.constData());
    return entry(context, static_cast<int>(argv.size()), argv.data());
}
} // namespace

int main(int argc, char* argv[])
{
    HostPlatform::beginProcess();
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication app(argc, argv);

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst(); // the program's own name

    QLibrary module(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/app")));
    auto entry = reinterpret_cast<ModuleEntry>(module.resolve("velmora_module_main"));
    if (!entry) {
        std::fprintf(stderr, "velmora: cannot load the application module: %s\n",
                     module.errorString().toUtf8().constData());
        HostPlatform::endProcess();
        return 1;
    }

    auto* window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Velmora"));
    window->setObjectName(QStringLiteral("VelmoraHostWindow"));
    window->setGeometry(10, 10, 1280, 720);

    PluginRegistrar registrar;
    QtMultiWindow* multiWindow = PluginRegistration::registerAllPlugins(registrar, window);
    multiWindow->setWindowCreatedCallback([entry](qint64 windowId, HostContext* context, const QString& args) {
        PluginRegistration::registerSubWindowPlugins(*context->registrar, context->window);
        callEntry(entry, context, {QStringLiteral("multi_window"), QString::number(windowId), args});
    });

    HostContext context{window, &registrar};
    const int started = callEntry(entry, &context, arguments);
    if (started != 0) {
        HostPlatform::endProcess();
        return started;
    }
    const int code = app.exec();
    HostPlatform::endProcess();
    return code;
}
