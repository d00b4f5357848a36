#include "host/plugin_registration.h"

#include "plugins/audio_player/qt_audio_player_factory.h"
#include "plugins/connectivity/qt_connectivity.h"
#include "plugins/credential_store/keychain_credential_store.h"
#include "plugins/device_info/linux_device_info.h"
#include "plugins/file_dialogs/qt_file_dialogs.h"
#include "plugins/hot_keys/in_app_hot_keys.h"
#include "plugins/media_keys/media_key_feed.h"
#include "plugins/multi_window/qt_multi_window.h"
#include "plugins/url_launcher/desktop_url_launcher.h"
#include "plugins/wake_lock/dbus_wake_lock.h"
#include "plugins/window_manager/qt_window_manager.h"
#include "velmora_build_settings.h"

#include <QWidget>

QtMultiWindow* PluginRegistration::registerAllPlugins(PluginRegistrar& registrar, QWidget* window)
{
    registerAudioPlayerPlugin(registrar, window);
    registerMediaKeysPlugin(registrar, window);
    registerConnectivityPlugin(registrar, window);
    QtMultiWindow* multiWindow = registerMultiWindowPlugin(registrar, window);
    registerFileDialogsPlugin(registrar, window);
    registerHotKeysPlugin(registrar, window);
    registerUrlLauncherPlugin(registrar, window);
    registerWindowManagerPlugin(registrar, window);
    registerWakeLockPlugin(registrar, window);
    registerDeviceInfoPlugin(registrar, window, QString::fromLatin1(BuildSettings::kAppVersion),
                             QString::fromLatin1(BuildSettings::kAppBuildNumber));
    registerCredentialStorePlugin(registrar, window);
    return multiWindow;
}

void PluginRegistration::registerSubWindowPlugins(PluginRegistrar& registrar, QWidget* window)
{
    registerWindowManagerPlugin(registrar, window);
}
