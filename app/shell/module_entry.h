#pragma once

#include "app/platform/plugin_registrar.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#define VELMORA_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

// The module's one entry, called by the host for the main window and again for every
// projection window. Answers 0 when the window's start is under way.
VELMORA_MODULE_EXPORT int velmora_module_main(HostContext* context, int argc, const char* const* argv);

class ModuleEntry
{
public:
    static int main(HostContext* context, const QStringList& arguments);
    // The main window's start, in its fixed order. Ends the process with a non-zero code
    // when it cannot go on, rather than leaving a process without a window.
    static QCoro::Task<> runMainStart(HostContext* context);
    static int projectionEntry(HostContext* context, const QStringList& arguments);
    static void failStart(const QString& message, int exitCode);
};
