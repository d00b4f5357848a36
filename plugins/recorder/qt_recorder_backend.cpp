#include "plugins/recorder/qt_recorder_backend.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QCoro/QCoroSignal>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QUrl>

using namespace std::chrono_literals;

namespace {
// The longest wait for the pipeline to start or to finish writing the file.
constexpr auto kSettleTimeout = 10s;
} // namespace

QtRecorderBackend::QtRecorderBackend(QObject* parent) : RecorderBackend(parent)
{
    m_session = new QMediaCaptureSession(this);
    m_recorder = new QMediaRecorder(this);
    m_session->setRecorder(m_recorder);
    connect(m_recorder, &QMediaRecorder::durationChanged, this, &RecorderBackend::durationChanged);
    connect(m_recorder, &QMediaRecorder::recorderStateChanged, this, &QtRecorderBackend::settled);
    connect(m_recorder, &QMediaRecorder::errorOccurred, this,
            [this](QMediaRecorder::Error, const QString& text) {
                // Without a device Qt first reports recording, then fails here and leaves an
                // empty file: the take is lost even though it seemed to run.
                m_failed = true;
                m_error = text;
                Q_EMIT settled();
            });
}

QtRecorderBackend::~QtRecorderBackend()
{
    if (m_recorder->recorderState() != QMediaRecorder::StoppedState)
        m_recorder->stop();
}

bool QtRecorderBackend::canRecord() const
{
    if (QMediaDevices::defaultAudioInput().isNull())
        return false;
    // Without an AAC encoder Qt would silently write another codec into the ".m4a".
    QMediaFormat format(QMediaFormat::Mpeg4Audio);
    return format.supportedAudioCodecs(QMediaFormat::Encode).contains(QMediaFormat::AudioCodec::AAC);
}

QCoro::Task<bool> QtRecorderBackend::hasPermission()
{
    // The desktop asks no permission for the microphone.
    co_return true;
}

QCoro::Task<RecorderStart> QtRecorderBackend::start(QString path, RecordingSettings settings)
{
    if (!m_input) {
        m_input = new QAudioInput(QMediaDevices::defaultAudioInput(), this);
        m_session->setAudioInput(m_input);
    }
    QMediaFormat format(QMediaFormat::Mpeg4Audio);
    format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
    m_recorder->setMediaFormat(format);
    m_recorder->setEncodingMode(QMediaRecorder::ConstantBitRateEncoding);
    m_recorder->setAudioBitRate(settings.bitRate);
    m_recorder->setAudioSampleRate(settings.sampleRate);
    m_recorder->setAudioChannelCount(settings.channels);
    m_recorder->setOutputLocation(QUrl::fromLocalFile(path));
    m_path = path;
    m_failed = false;
    m_error.clear();
    m_recorder->record();
    while (!m_failed && m_recorder->recorderState() != QMediaRecorder::RecordingState) {
        if (!(co_await qCoro(this, &QtRecorderBackend::settled, kSettleTimeout)).has_value())
            co_return RecorderStart{false, QString()};
    }
    if (m_failed)
        co_return RecorderStart{false, m_error};
    co_return RecorderStart{true, QString()};
}

QCoro::Task<QString> QtRecorderBackend::stop()
{
    m_recorder->stop();
    // The file is complete only once the recorder reports that it has stopped.
    while (m_recorder->recorderState() != QMediaRecorder::StoppedState) {
        if (!(co_await qCoro(this, &QtRecorderBackend::settled, kSettleTimeout)).has_value())
            co_return QString();
    }
    if (m_failed || m_path.isEmpty())
        co_return QString();
    const QUrl written = m_recorder->actualLocation();
    co_return written.isLocalFile() ? written.toLocalFile() : m_path;
}

// The recorder's entry in the media library: the recorder factory resolves it by name at the
// first take.
extern "C" Q_DECL_EXPORT RecorderBackend* velmora_create_recorder_backend(QObject* owner)
{
    return new QtRecorderBackend(owner);
}
