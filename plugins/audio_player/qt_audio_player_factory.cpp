/*
 * Creates audio players that know only the path of the media library, and registers the factory
 * that makes them.
 */
#include "plugins/audio_player/qt_audio_player_factory.h"

#include "app/platform/plugin_registrar.h"
#include "plugins/audio_player/deferred_audio_backend.h"

#include <QCoreApplication>
#include <QDir>

QtAudioPlayerFactory::QtAudioPlayerFactory(QString libraryFolder, QObject* parent)
    : AudioPlayerFactory(parent),
      m_libraryPath(QDir(libraryFolder).filePath(QStringLiteral(VELMORA_MEDIA_LIBRARY)))
{
}

AudioBackend* QtAudioPlayerFactory::createPlayer(QObject* owner)
{
    // Nothing is loaded here, so a missing library shows up as an error of the first play.
    return new DeferredAudioBackend(m_libraryPath, owner);
}

void registerAudioPlayerPlugin(PluginRegistrar& registrar, QObject* owner)
{
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
    registrar.provide<AudioPlayerFactory>(new QtAudioPlayerFactory(folder, owner));
}
