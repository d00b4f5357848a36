#pragma once

#include "app/platform/audio_backend.h"

#include <QString>

// Stands for the audio player until the first play, then loads the media library and hands
// every call to the player made there. The media library brings QtMultimedia, GStreamer and
// PulseAudio with their codecs: a run that never plays should neither wait for them at start
// nor keep them in memory.
class DeferredAudioBackend : public AudioBackend
{
    Q_OBJECT
public:
    DeferredAudioBackend(QString libraryPath, QObject* parent = nullptr);

    bool play(const QString& path, QString* error) override;
    void pause() override;
    bool resume(QString* error) override;
    void stop() override;
    void seek(qint64 positionMicros) override;
    State state() const override;

private:
    bool ensureBackend(QString* error);

    QString m_libraryPath;
    AudioBackend* m_backend = nullptr;
};
