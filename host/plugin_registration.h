#pragma once

#include "app/platform/plugin_registrar.h"

class QWidget;
class QtMultiWindow;

// The plugins of the main window, in their fixed order, and the smaller set of every window
// the module opens later.
namespace PluginRegistration {
QtMultiWindow* registerAllPlugins(PluginRegistrar& registrar, QWidget* window);
void registerSubWindowPlugins(PluginRegistrar& registrar, QWidget* window);
} // namespace PluginRegistration
