#pragma once

#include "app/platform/audio_backend.h"

class QAudioOutput;
class QMediaPlayer;

// The audio player over QtMultimedia (GStreamer on Linux). Qt 6.4's GStreamer backend
// reports Stopped just before EndOfMedia, so the end of a file is read from the media
// status, and a stop the app did not ask for waits one turn of the event loop to see which
// of the two it was.
class QtAudioBackend : public AudioBackend
{
    Q_OBJECT
public:
    explicit QtAudioBackend(QObject* parent = nullptr);
    ~QtAudioBackend() override;

    bool play(const QString& path, QString* error) override;
    void pause() override;
    bool resume(QString* error) override;
    void stop() override;
    void seek(qint64 positionMicros) override;
    State state() const override;

private:
    void ensurePlayer();
    void onPlaybackStateChanged();
    void onMediaStatusChanged();
    void setState(State state);

    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_output = nullptr;
    State m_state = State::stopped;
    // One start, one end: a second EndOfMedia of the same start is not an end.
    bool m_endReported = false;
    bool m_restartedAfterFalseEnd = false;
    bool m_stopRequested = false;
    quint64 m_startGeneration = 0;
};
