#include "tests/support/platform_test_rig.h"

#include "app/platform/plugin_registrar.h"

#include <QDir>

PlatformTestRig::PlatformTestRig()
{
    env.loadPrefs();
    PluginRegistrar::setMainRegistrar(&platform.registrar);
    keyring = new FakeCredentialStore(&platform.owner);
    platform.registrar.provide<CredentialStore>(keyring);
    dataRoot = QDir(env.documentsDir()).filePath(QStringLiteral("Velmora"));
    QDir().mkpath(dataRoot);
}

PlatformTestRig::~PlatformTestRig()
{
    PluginRegistrar::setMainRegistrar(nullptr);
}
