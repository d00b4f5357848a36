/*
 * Creates the fakes under one owner object and registers each under its platform interface, then
 * withdraws the registrar on destruction.
 */
#include "tests/support/fake_platform.h"

FakePlatform::FakePlatform()
{
    windowManager = new FakeWindowManager(&owner);
    connectivity = new FakeConnectivity(&owner);
    wakeLock = new FakeWakeLock(&owner);
    urlLauncher = new FakeUrlLauncher(&owner);
    fileDialogs = new FakeFileDialogs(&owner);
    hotKeys = new FakeHotKeys(&owner);
    deviceInfo = new FakeDeviceInfo(&owner);
    registrar.provide<Connectivity>(connectivity);
    registrar.provide<FileDialogs>(fileDialogs);
    registrar.provide<HotKeyService>(hotKeys);
    registrar.provide<UrlLauncher>(urlLauncher);
    registrar.provide<WindowManager>(windowManager);
    registrar.provide<WakeLock>(wakeLock);
    registrar.provide<DeviceInfo>(deviceInfo);
}

FakePlatform::~FakePlatform()
{
    // Clears the global pointer only if it is this registrar, so one installed since then stays in
    // place.
    if (PluginRegistrar::mainRegistrar() == &registrar)
        PluginRegistrar::setMainRegistrar(nullptr);
}
