/*
 * Acts as an audio player without sound: operations log themselves in calls and move the state at
 * once through setState(), while finishFile() and failWith() raise the events a real player would.
 */
#include "tests/support/fake_audio_player.h"

bool FakeAudioBackend::play(const QString& path, QString* error)
{
    calls << QStringLiteral("play ") + path;
    // A refusal works once. It is logged, but leaves openedPath and the state as they were.
    if (!refuseNextPlay.isEmpty()) {
        if (error)
            *error = refuseNextPlay;
        refuseNextPlay.clear();
        return false;
    }
    openedPath = path;
    setState(State::playing);
    return true;
}

void FakeAudioBackend::pause()
{
    calls << QStringLiteral("pause");
    if (m_state == State::playing)
        setState(State::paused);
}

bool FakeAudioBackend::resume(QString*)
{
    calls << QStringLiteral("resume");
    if (m_state == State::paused)
        setState(State::playing);
    // Also true when already playing; false from stopped or completed.
    return m_state == State::playing;
}

void FakeAudioBackend::stop()
{
    calls << QStringLiteral("stop");
    setState(State::stopped);
}

void FakeAudioBackend::seek(qint64 positionMicros)
{
    // The log holds whole milliseconds, so 1500999 reads "seek 1500"; seekedMicros keeps the exact
    // value.
    calls << QStringLiteral("seek %1").arg(positionMicros / 1000);
    seekedMicros = positionMicros;
}

void FakeAudioBackend::finishFile()
{
    Q_EMIT completed();
    setState(State::completed);
}

void FakeAudioBackend::failWith(const QString& error)
{
    setState(State::stopped);
    Q_EMIT failed(error);
}

void FakeAudioBackend::setState(State state)
{
    // No signal without a change: stop() on a stopped player is only logged.
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

AudioBackend* FakeAudioPlayerFactory::createPlayer(QObject* owner)
{
    auto* backend = new FakeAudioBackend(owner);
    made << backend;
    return backend;
}
