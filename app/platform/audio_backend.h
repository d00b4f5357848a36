#pragma once

#include <QObject>
#include <QString>

// One instance of the platform's audio player: it plays local files only. Times are in
// microseconds. Operations act at once; the player tells what happened through its signals,
// which may come later.
class AudioBackend : public QObject
{
    Q_OBJECT
public:
    enum class State
    {
        stopped,
        playing,
        paused,
        completed,
        released
    };
    Q_ENUM(State)

    using QObject::QObject;

    // Opens the file and starts it from the beginning. False with the reason when it cannot
    // even be opened; a decoder failure later comes as failed().
    virtual bool play(const QString& path, QString* error) = 0;
    virtual void pause() = 0;
    // Continues a paused file where it was paused.
    virtual bool resume(QString* error) = 0;
    virtual void stop() = 0;
    virtual void seek(qint64 positionMicros) = 0;
    virtual State state() const = 0;

Q_SIGNALS:
    void stateChanged(AudioBackend::State state);
    void positionChanged(qint64 positionMicros);
    // The length of the opened file, once it is known.
    void durationChanged(qint64 durationMicros);
    // The file played to its end; sent once per start, before the state becomes completed.
    void completed();
    void failed(const QString& error);
};
