/*
 * Drives one AudioBackend and turns its signals into state, position and failure callbacks. The
 * players share a single process-wide source path, which playFile compares with the requested file
 * to choose between a fresh start, a resume and leaving playback alone. Before that, playFile
 * stops other players that are playing, found through the list the constructor fills. Stopping, a
 * backend failure and the completed state clear the path, so the next playFile begins the file
 * anew.
 */
#include "app/songs/song_player.h"

#include "app/core/logger.h"
#include "app/platform/audio_player_factory.h"
#include "app/platform/plugin_registrar.h"

namespace {
// Holds QPointers and owns nothing: an entry turns null once its player is destroyed.
QList<QPointer<SongPlayer>>& playerList()
{
    static QList<QPointer<SongPlayer>> list;
    return list;
}
QString& sourcePath()
{
    static QString path;
    return path;
}
} // namespace

SongPlayer::SongPlayer(StateCallback onState, PositionCallback onPosition, FailureCallback onFailure,
                       QObject* parent)
    : QObject(parent), m_onState(std::move(onState)), m_onPosition(std::move(onPosition)),
      m_onFailure(std::move(onFailure))
{
    // Without a factory m_backend stays null; backendState() then reads stopped and playFile
    // reports a failure.
    if (auto* factory = platformService<AudioPlayerFactory>())
        m_backend = factory->createPlayer(this);
    if (m_backend) {
        connect(m_backend, &AudioBackend::durationChanged, this,
                [this](qint64 micros) { m_lastDuration = Micros(micros); });
        connect(m_backend, &AudioBackend::positionChanged, this, &SongPlayer::onBackendPosition);
        connect(m_backend, &AudioBackend::completed, this, &SongPlayer::onBackendCompleted);
        connect(m_backend, &AudioBackend::stateChanged, this, &SongPlayer::onBackendState);
        connect(m_backend, &AudioBackend::failed, this, &SongPlayer::onBackendFailed);
    }
    playerList().append(this);
}

SongPlayer::~SongPlayer()
{
    // Drops entries that are already null. QPointer clears in ~QObject, which runs after this
    // body, so this player's own entry is still set here and allPlayers() skips it afterwards.
    playerList().removeAll(QPointer<SongPlayer>());
}

QList<SongPlayer*> SongPlayer::allPlayers()
{
    QList<SongPlayer*> players;
    for (const auto& player : playerList()) {
        if (player)
            players << player.data();
    }
    return players;
}

QString SongPlayer::currentSourcePath()
{
    return sourcePath();
}

void SongPlayer::stopAllPlayers()
{
    // Walks the copy allPlayers() returns. The tasks need no await, since stopPlayer never
    // suspends and is done when the call returns.
    for (auto* player : allPlayers())
        player->stopPlayer();
}

AudioBackend::State SongPlayer::backendState() const
{
    return m_backend ? m_backend->state() : AudioBackend::State::stopped;
}

bool SongPlayer::isPlayerPlaying() const
{
    return backendState() == AudioBackend::State::playing;
}

bool SongPlayer::isPlayerPaused() const
{
    return backendState() == AudioBackend::State::paused;
}

bool SongPlayer::isPlayerStopped() const
{
    return backendState() == AudioBackend::State::stopped;
}

void SongPlayer::onBackendPosition(qint64 micros)
{
    // The position is kept even while the length is unknown, but the callback waits for a
    // duration, which playFile resets at each fresh start.
    m_lastPosition = Micros(micros);
    if (m_lastDuration && m_onPosition)
        m_onPosition(*m_lastDuration, m_lastPosition);
}

void SongPlayer::onBackendCompleted()
{
    // Reported before the reset, so the callback can still read the last position reached.
    if (m_onState)
        m_onState(PlayState::completed);
    m_lastPosition = Micros(0);
}

void SongPlayer::onBackendState(AudioBackend::State state)
{
    PlayState reported = PlayState::stopped;
    switch (state) {
    case AudioBackend::State::playing:
        reported = PlayState::playing;
        break;
    case AudioBackend::State::paused:
        reported = PlayState::paused;
        break;
    case AudioBackend::State::completed:
        // Cleared before the callback runs, so a callback that plays the same file again gets a
        // fresh start.
        sourcePath().clear();
        reported = PlayState::completed;
        break;
    case AudioBackend::State::stopped:
    case AudioBackend::State::released:
        reported = PlayState::stopped;
        break;
    }
    if (m_onState)
        m_onState(reported);
}

void SongPlayer::onBackendFailed(const QString& error)
{
    logError(QStringLiteral("AudioPlayer play"), error);
    sourcePath().clear();
    if (m_onFailure)
        m_onFailure(error);
}

QCoro::Task<bool> SongPlayer::playFile(QString path)
{
    if (path.isEmpty())
        co_return false;
    // Has to come before same is computed: stopPlayer clears the shared path, so if another player
    // was playing this very file, same is false and this player starts it from the beginning.
    for (auto* other : allPlayers()) {
        if (other != this && other->isPlayerPlaying())
            other->stopPlayer();
    }
    const bool same = path == sourcePath();
    // The old file is stopped before the new one is set, so its late "stopped" cannot clear
    // the new path.
    if (isPlayerPlaying() && !same)
        co_await stopPlayer();
    if (!m_backend) {
        logError(QStringLiteral("AudioPlayer play"), QStringLiteral("no audio player"));
        if (m_onFailure)
            m_onFailure(QStringLiteral("no audio player"));
        co_return false;
    }
    QString error;
    bool started = true;
    // With a.mp3 paused here, asking for a.mp3 resumes it and asking for b.mp3 takes this branch.
    // A file already playing matches neither branch and simply goes on.
    if (!same || isPlayerStopped() || backendState() == AudioBackend::State::completed) {
        sourcePath() = path;
        m_lastDuration.reset();
        m_lastPosition = Micros(0);
        started = m_backend->play(path, &error);
    } else if (isPlayerPaused()) {
        started = m_backend->resume(&error);
    }
    if (!started) {
        logError(QStringLiteral("AudioPlayer play"), error);
        // The failure reaches the callback only when nothing plays; otherwise it is just logged.
        // The answer below likewise comes from the backend's state, not from started.
        if (!isPlayerPlaying()) {
            sourcePath().clear();
            if (m_onFailure)
                m_onFailure(error);
        }
    }
    co_return isPlayerPlaying();
}

QCoro::Task<bool> SongPlayer::pausePlayer()
{
    if (isPlayerPlaying() && m_backend)
        m_backend->pause();
    // Read back from the backend, so a player that was paused before the call also reports paused
    // and answers true.
    const bool paused = isPlayerPaused();
    if (paused && m_onState)
        m_onState(PlayState::paused);
    co_return paused;
}

QCoro::Task<> SongPlayer::resumePlayer()
{
    if (!m_backend)
        co_return;
    QString error;
    if (!m_backend->resume(&error) && !error.isEmpty())
        logError(QStringLiteral("AudioPlayer play"), error);
    if (isPlayerPlaying() && m_onState)
        m_onState(PlayState::playing);
}

QCoro::Task<> SongPlayer::stopPlayer()
{
    if (m_backend && !isPlayerStopped())
        m_backend->stop();
    // The path is cleared and stopped is reported even if the backend was already stopped.
    sourcePath().clear();
    if (m_onState)
        m_onState(PlayState::stopped);
    co_return;
}

QCoro::Task<> SongPlayer::replayPlayer(QString knownPath)
{
    // Copied first, because stopPlayer clears the path. After a completed file it is empty and
    // knownPath steps in; if both are empty, playFile answers false.
    QString path = sourcePath();
    if (path.isEmpty())
        path = knownPath;
    co_await stopPlayer();
    co_await playFile(path);
}

QCoro::Task<> SongPlayer::seekPlayer(qint64 milliseconds)
{
    // The backend takes microseconds: 1500 ms becomes 1500000. In other states than playing the
    // seek is dropped.
    if (isPlayerPlaying() && m_backend)
        m_backend->seek(milliseconds * 1000);
    co_return;
}
