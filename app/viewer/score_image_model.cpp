#include "app/viewer/score_image_model.h"

#include "app/core/app_environment.h"
#include "app/core/files.h"
#include "app/core/logger.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/toast_util.h"
#include "app/library/song_book_store.h"
#include "app/library/song_notifier.h"
#include "app/service/download_urls.h"
#include "app/service/file_download.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>

namespace {
bool isUnderDataOrCache(const QString& path)
{
    return isPathUnder(path, dataRootPath()) || isPathUnder(path, cacheDirPath());
}
} // namespace

ScoreImageModel::ScoreImageModel(SongNotifier* notifier, QObject* parent)
    : QObject(parent), m_notifier(notifier)
{
    if (notifier)
        connect(notifier, &SongNotifier::changed, this, &ScoreImageModel::rebuild);
}

AsyncMutex& ScoreImageModel::downloadLock()
{
    static AsyncMutex lock;
    return lock;
}

void ScoreImageModel::rebuild()
{
    if (!m_notifier)
        return;
    const SongPtr score = m_notifier->currentSong();
    logMessage(QStringLiteral("ImageView ListenableBuilder ") + (score ? score->name : QString()) +
               QLatin1Char(' ') + QString::number(reinterpret_cast<quintptr>(this), 16));
    if (!score) {
        m_shownScore.reset();
        setPathText(QString());
        return;
    }
    loadScoreImage(score);
}

void ScoreImageModel::setPathText(const QString& path)
{
    if (path == m_pathText)
        return;
    m_pathText = path;
    Q_EMIT pathChanged();
}

void ScoreImageModel::showScoreImage(const QString& path)
{
    m_loaded = true;
    m_pathText = path;
    ++m_revision;
    Q_EMIT pathChanged();
}

void ScoreImageModel::updateDownloading()
{
    const bool downloading = m_shownScore && m_pending.contains(m_shownScore);
    if (downloading == m_downloading)
        return;
    m_downloading = downloading;
    Q_EMIT downloadingChanged();
}

void ScoreImageModel::loadScoreImage(const SongPtr& score)
{
    if (!score)
        return;
    if (score->imagePath.value_or(QString()).isEmpty()) {
        const QString usual = SongBookStore::scoreImagePath(*score);
        if (isFilePath(usual))
            score->imagePath = usual;
    }
    const QString stored = score->imagePath.value_or(QString());
    if (isFilePath(stored)) {
        if (score == m_shownScore && !PrefKeys::UseScale.get()) {
            logMessage(QStringLiteral("ImageView same image source length:") +
                       QString::number(QFileInfo(stored).size()) + QStringLiteral(" finished:") +
                       (m_loaded ? QStringLiteral("true") : QStringLiteral("false")));
            return;
        }
        m_shownScore = score;
        updateDownloading();
        showScoreImage(stored);
        // A catalogue size of 0 or less is unknown: no check, or the image would be fetched at every show.
        if (score->id > 0 && score->fileSize > 0 && QFileInfo(stored).size() != score->fileSize &&
            AppEnvironment::isOnline()) {
            logMessage(score->name + QStringLiteral(" 文件大小不一样，需要更新"));
            QPointer<ScoreImageModel> self(this);
            const SongPtr wanted = score;
            QTimer::singleShot(kStaleRefetchMillis, this, [self, wanted]() {
                if (!self)
                    return;
                self->m_pending.append(wanted);
                self->updateDownloading();
                self->fetchAfterLock(wanted, SongBookStore::scoreImagePath(*wanted), false);
            });
        }
        return;
    }

    // No usable file: nothing of the previous score stays on screen.
    m_shownScore = score;
    updateDownloading();
    setPathText(QString());
    if (score->id != 0 && AppEnvironment::isOnline()) {
        m_loaded = false;
        const QString target = SongBookStore::scoreImagePath(*score);
        if (target.isEmpty())
            return;
        m_pending.append(score);
        updateDownloading();
        fetchAfterLock(score, target, true);
    } else if (score->id != 0) {
        showToast(QStringLiteral("未联网，无法下载。"));
    } else {
        showToast(QStringLiteral("此歌谱为自行添加，且已被删除。"));
    }
}

void ScoreImageModel::refresh(const SongPtr& score)
{
    if (!score || score->id == 0)
        return;
    if (!AppEnvironment::isOnline()) {
        showToast(QStringLiteral("未联网，无法下载。"));
        return;
    }
    const QString target = SongBookStore::scoreImagePath(*score);
    if (target.isEmpty())
        return;
    m_pending.append(score);
    updateDownloading();
    fetchAfterLock(score, target, false);
}

QCoro::Task<> ScoreImageModel::fetchAfterLock(SongPtr score, QString target, bool showExistingFirst)
{
    QPointer<ScoreImageModel> self(this);
    auto guard = co_await downloadLock().lock();
    if (!self)
        co_return;
    auto done = qScopeGuard([self, score]() {
        if (!self)
            return;
        self->m_pending.removeOne(score);
        self->updateDownloading();
    });
    // Another view may have fetched the file while this one waited for the lock.
    if (showExistingFirst && isFilePath(target)) {
        score->imagePath = target;
        if (score == m_shownScore)
            showScoreImage(target);
        co_return;
    }
    co_await downloadScoreImage(score, target);
}

QCoro::Task<> ScoreImageModel::downloadScoreImage(SongPtr score, QString path)
{
    const QString url = DownloadUrls::scoreImageUrl(score->id, false);
    if (url.isEmpty()) {
        onScoreImageDownloadFailed(score, QStringLiteral("no download address"));
        co_return;
    }
    logMessage(QStringLiteral("download image ") + url.section(QLatin1Char('?'), 0, 0));
    QPointer<ScoreImageModel> self(this);
    DownloadOptions options;
    options.expectedSize = score->fileSize;
    // Named arguments: GCC 12 can destroy temporaries of a co_await operand twice.
    const RequestResult<QString> arrived = co_await downloadFile(url, path, options);
    if (!self)
        co_return;
    const QString failure = arrived.error().value_or(RequestError{}).message;
    if (arrived.success())
        onScoreImageDownloaded(score, path);
    else
        onScoreImageDownloadFailed(score, failure.isEmpty() ? QStringLiteral("下载失败") : failure);
}

void ScoreImageModel::onScoreImageDownloaded(const SongPtr& score, const QString& path)
{
    const QString old = score->imagePath.value_or(QString());
    if (!old.isEmpty() && old != path && isUnderDataOrCache(old))
        deleteFileQuietly(old);
    score->imagePath = path;
    if (score == m_shownScore) {
        showScoreImage(path);
        return;
    }
    logMessage(QStringLiteral("歌谱下载完成但并非当前需要显示的。 ") + score->name + QLatin1Char(' ') + path);
}

void ScoreImageModel::onScoreImageDownloadFailed(const SongPtr& score, const QString& error)
{
    logMessage(QStringLiteral("ImageView getImage download failed ") + error);
    // A failure for a score the view left behind neither blanks the score now shown nor speaks.
    if (score != m_shownScore)
        return;
    // The download went to a part file, so an image already on disk is still whole and stays shown.
    if (!isFilePath(score->imagePath.value_or(QString())))
        setPathText(QString());
    QString text = QStringLiteral("下载失败");
    if (error.contains(QStringLiteral("404")))
        text += QStringLiteral(",服务器上不存在此文件");
    showToast(text);
}
