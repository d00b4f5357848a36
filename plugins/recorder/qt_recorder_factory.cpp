#include "plugins/recorder/qt_recorder_factory.h"

#include "app/platform/plugin_registrar.h"
#include "plugins/recorder/qt_recorder_backend.h"

RecorderBackend* QtRecorderFactory::createRecorder(QObject* owner)
{
    return new QtRecorderBackend(owner);
}

void registerRecorderPlugin(PluginRegistrar& registrar, QObject* owner)
{
    registrar.provide<RecorderFactory>(new QtRecorderFactory(owner));
}
