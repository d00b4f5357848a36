/*
 * Only play loads the library: ensureBackend makes the real player once, relays its signals and
 * keeps it in m_backend. Until then the other calls do nothing or answer as stopped. A failed load
 * leaves m_backend null, so the next play tries again.
 */
#include "plugins/audio_player/deferred_audio_backend.h"

#include <QLibrary>

DeferredAudioBackend::DeferredAudioBackend(QString libraryPath, QObject* parent)
    : AudioBackend(parent), m_libraryPath(std::move(libraryPath))
{
}

bool DeferredAudioBackend::ensureBackend(QString* error)
{
    if (m_backend)
        return true;
    // The library stays loaded for the rest of the run: the player made there lives on.
    QLibrary library(m_libraryPath);
    using Create = AudioBackend* (*)(QObject*);
    const auto create =
        library.load() ? reinterpret_cast<Create>(library.resolve("velmora_create_audio_backend")) : nullptr;
    // Reached both when the library does not load and when it lacks the entry.
    if (!create) {
        if (error)
            *error = QStringLiteral("无法载入音频组件 %1：%2").arg(m_libraryPath, library.errorString());
        return false;
    }
    m_backend = create(this);
    // The signals are linked before the first play reaches the player, so listeners already
    // connected to this object miss none of them.
    connect(m_backend, &AudioBackend::stateChanged, this, &AudioBackend::stateChanged);
    connect(m_backend, &AudioBackend::positionChanged, this, &AudioBackend::positionChanged);
    connect(m_backend, &AudioBackend::durationChanged, this, &AudioBackend::durationChanged);
    connect(m_backend, &AudioBackend::completed, this, &AudioBackend::completed);
    connect(m_backend, &AudioBackend::failed, this, &AudioBackend::failed);
    return true;
}

bool DeferredAudioBackend::play(const QString& path, QString* error)
{
    // The error text comes from whichever step failed; the player is not touched when loading
    // failed.
    return ensureBackend(error) && m_backend->play(path, error);
}

void DeferredAudioBackend::pause()
{
    if (m_backend)
        m_backend->pause();
}

bool DeferredAudioBackend::resume(QString* error)
{
    // Nothing was ever played, so nothing is paused.
    return m_backend && m_backend->resume(error);
}

void DeferredAudioBackend::stop()
{
    if (m_backend)
        m_backend->stop();
}

void DeferredAudioBackend::seek(qint64 positionMicros)
{
    if (m_backend)
        m_backend->seek(positionMicros);
}

AudioBackend::State DeferredAudioBackend::state() const
{
    return m_backend ? m_backend->state() : State::stopped;
}
