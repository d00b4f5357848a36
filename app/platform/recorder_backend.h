#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

// What every recording asks of the platform recorder. Some backends cannot honour all of it
// (Qt's GStreamer backend encodes at its encoder's own rate); the request is made anyway.
struct RecordingSettings
{
    QString encoder = QStringLiteral("aac-lc");
    int bitRate = 128000;
    int sampleRate = 44100;
    int channels = 2;
    bool autoGainControl = false;
    bool echoCancellation = false;
    bool noiseSuppression = false;
};

struct RecorderStart
{
    bool ok = false;
    // The recorder's own words when it failed; may be empty.
    QString error;
};

// One recording on the platform's audio input. The instance is made for one take and deleted
// after its stop.
class RecorderBackend : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // False when there is no input device or no AAC encoder, so nothing could be recorded.
    virtual bool canRecord() const = 0;
    virtual QCoro::Task<bool> hasPermission() = 0;
    // Resolves once the recorder records or has failed.
    virtual QCoro::Task<RecorderStart> start(QString path, RecordingSettings settings) = 0;
    // Resolves once the recorder has stopped: the written file, or "" when the recorder failed
    // or wrote nothing.
    virtual QCoro::Task<QString> stop() = 0;

Q_SIGNALS:
    // How much has been recorded so far.
    void durationChanged(qint64 milliseconds);
};
