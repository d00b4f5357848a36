#pragma once

#include "app/platform/audio_backend.h"
#include "app/songs/model/song_enums.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

// One platform audio player turned into the app's play states and position reports. At most
// one SongPlayer plays at a time: starting one stops the others. Every SongPlayer ever made is
// kept in a process-wide list, so the close handler can stop them all.
class SongPlayer : public QObject
{
    Q_OBJECT
public:
    using Micros = std::chrono::microseconds;
    using StateCallback = std::function<void(PlayState)>;
    using PositionCallback = std::function<void(Micros duration, Micros position)>;
    // The player could not open or decode the file.
    using FailureCallback = std::function<void(const QString& error)>;

    // Takes the player from the registered AudioPlayerFactory; without one every play fails.
    SongPlayer(StateCallback onState, PositionCallback onPosition, FailureCallback onFailure = {},
               QObject* parent = nullptr);
    ~SongPlayer() override;

    QCoro::Task<bool> playFile(QString path);
    QCoro::Task<bool> pausePlayer();
    QCoro::Task<> resumePlayer();
    QCoro::Task<> stopPlayer();
    // Plays the file that was current again from its start. The end of a file clears the
    // current source path, so the caller passes the file it knows to be current.
    QCoro::Task<> replayPlayer(QString knownPath = QString());
    QCoro::Task<> seekPlayer(qint64 milliseconds);

    bool isPlayerPlaying() const;
    bool isPlayerPaused() const;
    bool isPlayerStopped() const;
    std::optional<Micros> lastDuration() const { return m_lastDuration; }
    Micros lastPosition() const { return m_lastPosition; }
    AudioBackend* backend() const { return m_backend; }

    static QList<SongPlayer*> allPlayers();
    static QString currentSourcePath();
    // The close handler: stops every player of the run without waiting.
    static void stopAllPlayers();

private:
    void onBackendState(AudioBackend::State state);
    void onBackendPosition(qint64 micros);
    void onBackendCompleted();
    void onBackendFailed(const QString& error);
    AudioBackend::State backendState() const;

    QPointer<AudioBackend> m_backend;
    StateCallback m_onState;
    PositionCallback m_onPosition;
    FailureCallback m_onFailure;
    std::optional<Micros> m_lastDuration;
    Micros m_lastPosition{0};
};
