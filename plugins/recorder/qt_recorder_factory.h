#pragma once

#include "app/platform/recorder_factory.h"

class PluginRegistrar;

class QtRecorderFactory : public RecorderFactory
{
    Q_OBJECT
public:
    using RecorderFactory::RecorderFactory;
    RecorderBackend* createRecorder(QObject* owner) override;
};

void registerRecorderPlugin(PluginRegistrar& registrar, QObject* owner);
