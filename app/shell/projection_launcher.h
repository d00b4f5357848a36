#pragma once

#include "app/platform/plugin_registrar.h"

#include <QString>

// Runs the projection window's app in a window the multi-window service made.
namespace ProjectionLauncher {
void launch(HostContext* context, qint64 windowId, const QString& argumentJson);
}
