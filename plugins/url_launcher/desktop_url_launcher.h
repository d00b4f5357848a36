/*
 * Declares the launcher that opens URLs through the desktop, along with its registration function.
 */
#pragma once

#include "app/platform/url_launcher.h"

class DesktopUrlLauncher : public UrlLauncher
{
    Q_OBJECT
public:
    using UrlLauncher::UrlLauncher;
    bool launch(const QUrl& url) override;
};

void registerUrlLauncherPlugin(class PluginRegistrar& registrar, QObject* owner);
