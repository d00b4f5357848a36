/*
 * Hands valid URLs to the desktop's handler and refuses invalid ones with false. True means the
 * request was passed on; the external program may still fail.
 */
#include "plugins/url_launcher/desktop_url_launcher.h"

#include "app/platform/plugin_registrar.h"

#include <QDesktopServices>

bool DesktopUrlLauncher::launch(const QUrl& url)
{
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}

void registerUrlLauncherPlugin(PluginRegistrar& registrar, QObject* owner)
{
    registrar.provide<UrlLauncher>(new DesktopUrlLauncher(owner));
}
