#include "app/songs/score_recorder.h"

#include "app/core/files.h"
#include "app/core/logger.h"
#include "app/core/paths.h"
#include "app/core/registry.h"
#include "app/core/toast_util.h"
#include "app/library/score_entries.h"
#include "app/library/song_book_store.h"
#include "app/platform/plugin_registrar.h"
#include "app/platform/recorder_factory.h"
#include "app/viewer/score_controller.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kFailed = QStringLiteral("出现异常");
const QString kFileLost = QStringLiteral("出现异常，录音文件丢失");
} // namespace

ScoreRecorder::ScoreRecorder(std::function<ScoreController*()> screen) : m_screen(std::move(screen)) {}

ScoreRecorder::~ScoreRecorder()
{
    if (m_recorder)
        m_recorder->deleteLater();
}

ScoreController* ScoreRecorder::screen() const
{
    return m_screen ? m_screen() : Registry::find<ScoreController>();
}

QString ScoreRecorder::temporaryFilePath(const Song& score)
{
    return cacheDirPath() + QLatin1Char('/') + QString::number(score.id) + QStringLiteral(".m4a");
}

void ScoreRecorder::startRecording()
{
    ScoreController* shown = screen();
    const SongPtr score = shown ? shown->displayedScore() : SongPtr();
    if (!score || m_recorder)
        return;
    auto* factory = platformService<RecorderFactory>();
    RecorderBackend* recorder = factory ? factory->createRecorder(nullptr) : nullptr;
    if (!recorder || !recorder->canRecord()) {
        // Without a device or an AAC encoder a take could only end in a lost file.
        if (recorder)
            recorder->deleteLater();
        showToast(kFailed);
        return;
    }
    // Held before the first wait, so a second start while this one runs is ignored.
    m_recorder = recorder;
    start(score);
}

QCoro::Task<> ScoreRecorder::start(SongPtr score)
{
    const auto self = shared_from_this();
    QPointer<RecorderBackend> recorder = m_recorder;
    const QString temp = temporaryFilePath(*score);
    QDir().mkpath(QFileInfo(temp).absolutePath());
    const bool permitted = co_await recorder->hasPermission();
    if (recorder && permitted) {
        const RecorderStart started = co_await recorder->start(temp, RecordingSettings{});
        if (recorder && !started.ok) {
            showToast(started.error.isEmpty() ? kFailed : started.error);
            if (m_recorder == recorder)
                m_recorder.clear();
            recorder->deleteLater();
            co_return;
        }
    }
    // A stop that came during the start has already taken the recorder.
    if (!recorder || m_recorder != recorder)
        co_return;
    if (ScoreController* shown = screen())
        shown->setRecording(true);
}

QCoro::Task<> ScoreRecorder::stopRecording()
{
    if (!m_recorder)
        co_return;
    const auto self = shared_from_this();
    // Taken before the wait: a score shown while the recorder stops must not get this take.
    ScoreController* shown = screen();
    const SongPtr score = shown ? shown->displayedScore() : SongPtr();
    QPointer<RecorderBackend> recorder = m_recorder;
    m_recorder.clear();
    const QString path = co_await recorder->stop();
    if (recorder)
        recorder->deleteLater();
    if (ScoreController* now = screen())
        now->setRecording(false);
    co_await fileRecording(score, path);
}

QCoro::Task<> ScoreRecorder::fileRecording(SongPtr score, QString path)
{
    const QFileInfo written(path);
    if (path.isEmpty() || !written.isFile() || written.size() == 0) {
        // A failed recorder can leave an empty file behind; it is no recording.
        if (!path.isEmpty())
            deleteFileQuietly(path);
        showToast(kFileLost);
        co_return;
    }
    const QString target = score ? SongBookStore::recordingFilePath(*score) : QString();
    if (target.isEmpty()) {
        logMessage(QStringLiteral("stop recording ") + QStringLiteral("no book for the recording ") + path);
        co_return;
    }
    // The copy goes through a temporary name in the target folder, so an earlier recording is
    // replaced only by a complete one.
    if (!copyFileQuietly(path, target))
        co_return;
    deleteFileQuietly(path);
    if (!isFilePath(target))
        co_return;
    score->recordingPath = target;
    score->hasRecording = true;
    co_await saveScoreFilePaths(score);
}
