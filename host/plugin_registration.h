#pragma once

#include <QStringList>

#include "app/platform/plugin_registrar.h"

class QWidget;
class QtMultiWindow;

// The plugins of the main window, in their fixed order, and the smaller set of every window
// the module opens later.
namespace PluginRegistration {
// arguments: the module's arguments, where a link that opened the app may be.
QtMultiWindow* registerAllPlugins(PluginRegistrar& registrar, QWidget* window,
                                  const QStringList& arguments = QStringList());
void registerSubWindowPlugins(PluginRegistrar& registrar, QWidget* window);
} // namespace PluginRegistration
