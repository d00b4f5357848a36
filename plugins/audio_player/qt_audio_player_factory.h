#pragma once

#include "app/platform/audio_player_factory.h"

class PluginRegistrar;

class QtAudioPlayerFactory : public AudioPlayerFactory
{
    Q_OBJECT
public:
    using AudioPlayerFactory::AudioPlayerFactory;
    AudioBackend* createPlayer(QObject* owner) override;
};

void registerAudioPlayerPlugin(PluginRegistrar& registrar, QObject* owner);
