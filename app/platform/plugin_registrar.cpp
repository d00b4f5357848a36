#include "app/platform/plugin_registrar.h"

namespace {
PluginRegistrar* g_mainRegistrar = nullptr;
}

PluginRegistrar* PluginRegistrar::mainRegistrar()
{
    return g_mainRegistrar;
}

void PluginRegistrar::setMainRegistrar(PluginRegistrar* registrar)
{
    g_mainRegistrar = registrar;
}
