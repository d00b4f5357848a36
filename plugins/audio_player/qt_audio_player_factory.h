#pragma once

#include "app/platform/audio_player_factory.h"

#include <QString>

class PluginRegistrar;

// Makes players over the media library in libraryFolder, which each loads at its first play.
class QtAudioPlayerFactory : public AudioPlayerFactory
{
    Q_OBJECT
public:
    explicit QtAudioPlayerFactory(QString libraryFolder, QObject* parent = nullptr);
    AudioBackend* createPlayer(QObject* owner) override;

private:
    QString m_libraryPath;
};

// The media library is looked for in the "data" folder beside the program, with the module.
void registerAudioPlayerPlugin(PluginRegistrar& registrar, QObject* owner);
