#include "plugins/audio_player/qt_audio_backend.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <gst/gst.h>

namespace {
// Qt's GStreamer backend watches every device provider when its first player is made; the
// video ones (cameras, capture cards, Vulkan) load their drivers, the software renderer among
// them, for devices a song book never uses. Below the lowest rank a provider is left out of
// every device monitor, while its elements stay usable.
void hideVideoDeviceProviders()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    gst_init(nullptr, nullptr);
    GList* providers = gst_device_provider_factory_list_get_device_providers(GST_RANK_NONE);
    for (GList* item = providers; item; item = item->next) {
        auto* factory = GST_DEVICE_PROVIDER_FACTORY(item->data);
        if (!gst_device_provider_factory_has_classes(factory, "Audio"))
            gst_plugin_feature_set_rank(GST_PLUGIN_FEATURE(factory), GST_RANK_NONE);
    }
    gst_plugin_feature_list_free(providers);
}
} // namespace

QtAudioBackend::QtAudioBackend(QObject* parent) : AudioBackend(parent) {}

void QtAudioBackend::ensurePlayer()
{
    if (m_player)
        return;
    // Made at the first play: the media backend and its device probing cost start time and memory.
    hideVideoDeviceProviders();
    m_player = new QMediaPlayer(this);
    m_output = new QAudioOutput(this);
    m_player->setAudioOutput(m_output);
    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 ms) {
        if (ms > 0)
            Q_EMIT durationChanged(ms * 1000);
    });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 ms) {
        if (m_state == State::playing || m_state == State::paused)
            Q_EMIT positionChanged(ms * 1000);
    });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &QtAudioBackend::onPlaybackStateChanged);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &QtAudioBackend::onMediaStatusChanged);
    connect(m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error error, const QString& text) {
                if (error == QMediaPlayer::NoError)
                    return;
                setState(State::stopped);
                Q_EMIT failed(text.isEmpty() ? QStringLiteral("media error %1").arg(int(error)) : text);
            });
}

QtAudioBackend::~QtAudioBackend()
{
    // Releasing the pipeline while it plays is safe, but the signals must not reach a half-gone object.
    if (m_player)
        m_player->disconnect(this);
}

bool QtAudioBackend::play(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        if (error)
            *error = QStringLiteral("PathNotFoundException: ") + path;
        return false;
    }
    ensurePlayer();
    ++m_startGeneration;
    m_endReported = false;
    m_restartedAfterFalseEnd = false;
    // The old file stops before the new one is set, and a file that ended is loaded afresh so
    // that it starts at its beginning.
    m_stopRequested = true;
    if (m_player->playbackState() != QMediaPlayer::StoppedState)
        m_player->stop();
    const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    if (m_player->source() == url)
        m_player->setSource(QUrl());
    m_player->setSource(url);
    m_stopRequested = false;
    m_player->play();
    if (m_player->error() != QMediaPlayer::NoError) {
        if (error)
            *error = m_player->errorString();
        return false;
    }
    return true;
}

void QtAudioBackend::pause()
{
    if (m_player && m_player->playbackState() == QMediaPlayer::PlayingState)
        m_player->pause();
}

bool QtAudioBackend::resume(QString* error)
{
    if (!m_player || m_player->playbackState() != QMediaPlayer::PausedState)
        return m_state == State::playing;
    m_player->play();
    if (m_player->error() != QMediaPlayer::NoError) {
        if (error)
            *error = m_player->errorString();
        return false;
    }
    return true;
}

void QtAudioBackend::stop()
{
    if (!m_player || m_player->playbackState() == QMediaPlayer::StoppedState) {
        setState(State::stopped);
        return;
    }
    m_stopRequested = true;
    m_player->stop();
    m_stopRequested = false;
    setState(State::stopped);
}

void QtAudioBackend::seek(qint64 positionMicros)
{
    if (m_player)
        m_player->setPosition(qMax<qint64>(0, positionMicros / 1000));
}

AudioBackend::State QtAudioBackend::state() const
{
    return m_state;
}

void QtAudioBackend::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void QtAudioBackend::onPlaybackStateChanged()
{
    switch (m_player->playbackState()) {
    case QMediaPlayer::PlayingState:
        setState(State::playing);
        return;
    case QMediaPlayer::PausedState:
        setState(State::paused);
        return;
    case QMediaPlayer::StoppedState:
        break;
    }
    if (m_stopRequested || m_endReported) {
        if (!m_endReported)
            setState(State::stopped);
        return;
    }
    // Either the end of the file (EndOfMedia follows in the same turn) or a stop from inside.
    QPointer<QtAudioBackend> self(this);
    const quint64 generation = m_startGeneration;
    QTimer::singleShot(0, this, [self, generation]() {
        if (!self || generation != self->m_startGeneration || self->m_endReported)
            return;
        if (self->m_player->mediaStatus() == QMediaPlayer::EndOfMedia)
            self->onMediaStatusChanged();
        else if (self->m_player->playbackState() == QMediaPlayer::StoppedState)
            self->setState(State::stopped);
    });
}

void QtAudioBackend::onMediaStatusChanged()
{
    const auto status = m_player->mediaStatus();
    if (status == QMediaPlayer::InvalidMedia) {
        setState(State::stopped);
        Q_EMIT failed(m_player->errorString().isEmpty() ? QStringLiteral("invalid media")
                                                        : m_player->errorString());
        return;
    }
    if (status != QMediaPlayer::EndOfMedia || m_endReported || m_state == State::stopped)
        return;
    // A file loaded afresh into a busy pipeline now and then ends at once, before any of it
    // was heard; it starts once more from its beginning rather than counting as played.
    if (m_player->position() <= 0 && !m_restartedAfterFalseEnd) {
        m_restartedAfterFalseEnd = true;
        m_player->setPosition(0);
        m_player->play();
        if (m_player->playbackState() == QMediaPlayer::PlayingState)
            return;
    }
    m_endReported = true;
    const quint64 generation = m_startGeneration;
    Q_EMIT completed();
    // A receiver may have started the next file already; then this end is over.
    if (generation == m_startGeneration)
        setState(State::completed);
}

// The media library's one entry: the deferred player resolves it by name at the first play.
extern "C" Q_DECL_EXPORT AudioBackend* velmora_create_audio_backend(QObject* owner)
{
    return new QtAudioBackend(owner);
}
