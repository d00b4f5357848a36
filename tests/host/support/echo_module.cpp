// A stand-in for the application module: writes what the host handed to its entry into the
// file named by VELMORA_ECHO_OUT. VELMORA_ECHO_ANSWER makes the entry answer that code;
// VELMORA_ECHO_SHOW shows the window and keeps running, otherwise the program ends at once.
#include "app/platform/plugin_registrar.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QWidget>

extern "C" __attribute__((visibility("default"))) int velmora_module_main(HostContext* context, int argc,
                                                                          const char* const* argv)
{
    QByteArray record;
    for (int i = 0; i < argc; ++i)
        record += "arg " + QByteArray(argv[i]).toHex() + '\n';
    if (context && context->window) {
        const QRect g = context->window->geometry();
        record += "title " + context->window->windowTitle().toUtf8() + '\n';
        record += QByteArray("geometry ") + QByteArray::number(g.x()) + ' ' + QByteArray::number(g.y()) +
                  ' ' + QByteArray::number(g.width()) + ' ' + QByteArray::number(g.height()) + '\n';
        record += QByteArray("visible ") + (context->window->isVisible() ? "1" : "0") + '\n';
    }
    QFile out(qEnvironmentVariable("VELMORA_ECHO_OUT"));
    if (out.open(QIODevice::WriteOnly))
        out.write(record);
    out.close();

    if (qEnvironmentVariableIsSet("VELMORA_ECHO_ANSWER"))
        return qEnvironmentVariableIntValue("VELMORA_ECHO_ANSWER");
    if (qEnvironmentVariableIsSet("VELMORA_ECHO_SHOW"))
        context->window->show();
    else
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    return 0;
}
