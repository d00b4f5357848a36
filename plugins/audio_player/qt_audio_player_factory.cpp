#include "plugins/audio_player/qt_audio_player_factory.h"

#include "app/platform/plugin_registrar.h"
#include "plugins/audio_player/qt_audio_backend.h"

AudioBackend* QtAudioPlayerFactory::createPlayer(QObject* owner)
{
    return new QtAudioBackend(owner);
}

void registerAudioPlayerPlugin(PluginRegistrar& registrar, QObject* owner)
{
    registrar.provide<AudioPlayerFactory>(new QtAudioPlayerFactory(owner));
}
