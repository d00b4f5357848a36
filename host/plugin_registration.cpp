/*
 * Hands a window's registrar to one register function per plugin, in a fixed order. The main
 * window gets the whole set before main calls the module's entry; a window opened later gets only
 * the life cycle and window manager plugins, from the callback that main sets. That callback is
 * set on the returned multi-window object, so the object has to exist before the module starts.
 */
#include "host/plugin_registration.h"

#include "plugins/audio_player/qt_audio_player_factory.h"
#include "plugins/connectivity/qt_connectivity.h"
#include "plugins/credential_store/keychain_credential_store.h"
#include "plugins/deep_links/local_link_server.h"
#include "plugins/device_info/linux_device_info.h"
#include "plugins/file_dialogs/qt_file_dialogs.h"
#include "plugins/hot_keys/in_app_hot_keys.h"
#include "plugins/life_cycle/qt_window_life_cycle.h"
#include "plugins/media_keys/media_key_feed.h"
#include "plugins/multi_window/qt_multi_window.h"
#include "plugins/printing/qt_print_dialog.h"
#include "plugins/recorder/qt_recorder_factory.h"
#include "plugins/screens/qt_screen_list.h"
#include "plugins/url_launcher/desktop_url_launcher.h"
#include "plugins/wake_lock/dbus_wake_lock.h"
#include "plugins/window_manager/qt_window_manager.h"
#include "velmora_build_settings.h"

#include <QWidget>

QtMultiWindow* PluginRegistration::registerAllPlugins(PluginRegistrar& registrar, QWidget* window,
                                                      const QStringList& arguments)
{
    // The scheme is the same build setting main uses when it looks for a running instance. The
    // arguments were collected before QApplication took its options out of argv, so a link given
    // at start is still among them.
    registerDeepLinksPlugin(registrar, window, QString::fromLatin1(BuildSettings::kLinkScheme),
                            arguments);                                        // 1
    registerAudioPlayerPlugin(registrar, window);                              // 2
    registerConnectivityPlugin(registrar, window);                             // 3
    registerLifeCyclePlugin(registrar, window);                                // 4
    // main calls a method on this pointer without a check, so it must not be null.
    QtMultiWindow* multiWindow = registerMultiWindowPlugin(registrar, window); // 5
    registerFileDialogsPlugin(registrar, window);                              // 6
    registerHotKeysPlugin(registrar, window);                                  // 7
    registerPrintingPlugin(registrar, window);                                 // 8
    registerRecorderPlugin(registrar, window);                                 // 9
    registerScreensPlugin(registrar, window);                                  // 10
    // 11. None on Linux: the module links Debian's libsqlite3 and needs no library handed to it.
    registerUrlLauncherPlugin(registrar, window);   // 12
    registerWindowManagerPlugin(registrar, window); // 13
    // 14. Window size: the screen list and the window frame of projection windows.

    // Services of the Linux desktop that the fixed list has no slot for.
    registerMediaKeysPlugin(registrar, window);
    registerWakeLockPlugin(registrar, window);
    // Both settings are read as Latin-1; a character outside that set would come out garbled.
    registerDeviceInfoPlugin(registrar, window, QString::fromLatin1(BuildSettings::kAppVersion),
                             QString::fromLatin1(BuildSettings::kAppBuildNumber));
    registerCredentialStorePlugin(registrar, window);
    return multiWindow;
}

void PluginRegistration::registerSubWindowPlugins(PluginRegistrar& registrar, QWidget* window)
{
    // Runs before the module's entry is called for the new window, so both plugins are in place
    // when its code starts there.
    registerLifeCyclePlugin(registrar, window);
    // The same functions already ran for the main window, so they must bear being called again
    // with another registrar and window.
    registerWindowManagerPlugin(registrar, window);
}
