#pragma once

#include "app/platform/audio_player_factory.h"

#include <QList>
#include <QPointer>
#include <QStringList>

// A scripted audio player: operations act at once and are recorded; the test plays the
// player's part by calling the script methods (a position, the end of the file, an error).
class FakeAudioBackend : public AudioBackend
{
    Q_OBJECT
public:
    using AudioBackend::AudioBackend;

    QStringList calls;
    QString openedPath;
    qint64 seekedMicros = -1;
    // The next play() is refused with this error.
    QString refuseNextPlay;

    bool play(const QString& path, QString* error) override;
    void pause() override;
    bool resume(QString* error) override;
    void stop() override;
    void seek(qint64 positionMicros) override;
    State state() const override { return m_state; }

    // Script: what the platform player would report.
    void reportDuration(qint64 micros) { Q_EMIT durationChanged(micros); }
    void reportPosition(qint64 micros) { Q_EMIT positionChanged(micros); }
    // The end of the file: the completion event, then the state change.
    void finishFile();
    void failWith(const QString& error);
    void setStateQuietly(State state) { m_state = state; }

private:
    void setState(State state);
    State m_state = State::stopped;
};

class FakeAudioPlayerFactory : public AudioPlayerFactory
{
    Q_OBJECT
public:
    using AudioPlayerFactory::AudioPlayerFactory;
    QList<QPointer<FakeAudioBackend>> made;
    AudioBackend* createPlayer(QObject* owner) override;
    FakeAudioBackend* last() const { return made.isEmpty() ? nullptr : made.constLast().data(); }
};
