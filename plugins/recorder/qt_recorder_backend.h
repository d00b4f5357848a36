#pragma once

#include "app/platform/recorder_backend.h"

class QAudioInput;
class QMediaCaptureSession;
class QMediaRecorder;

// Records the default audio input into an MPEG-4 audio file with Qt Multimedia.
class QtRecorderBackend : public RecorderBackend
{
    Q_OBJECT
public:
    explicit QtRecorderBackend(QObject* parent = nullptr);
    ~QtRecorderBackend() override;

    bool canRecord() const override;
    QCoro::Task<bool> hasPermission() override;
    QCoro::Task<RecorderStart> start(QString path, RecordingSettings settings) override;
    QCoro::Task<QString> stop() override;

Q_SIGNALS:
    // The recorder records, stopped or failed: whatever a waiting start or stop looks for.
    void settled();

private:
    QMediaCaptureSession* m_session = nullptr;
    QAudioInput* m_input = nullptr;
    QMediaRecorder* m_recorder = nullptr;
    QString m_path;
    QString m_error;
    bool m_failed = false;
};
