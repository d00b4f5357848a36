#include "app/viewer/score_image_model.h"

#include "app/core/app_environment.h"
#include "app/core/files.h"
#include "app/core/logger.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/theme_colors.h"
#include "app/core/toast_util.h"
#include "app/library/song_book_store.h"
#include "app/library/song_notifier.h"
#include "app/service/download_urls.h"
#include "app/service/file_download.h"
#include "app/viewer/score_image_scaling.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QScopeGuard>
#include <QTimer>
#include <QtConcurrent>

namespace {
bool isUnderDataOrCache(const QString& path)
{
    return isPathUnder(path, dataRootPath()) || isPathUnder(path, cacheDirPath());
}

// The reader of a page's bytes. The format comes from the bytes alone: an uploaded page may be a
// PNG under the ".jpg" name of its score, and a reader told "jpg" would not try another format.
void decodeInto(QImageReader& reader, QBuffer& buffer)
{
    buffer.open(QIODevice::ReadOnly);
    reader.setDevice(&buffer);
    reader.setAutoTransform(true);
}

// Pure image work, run on a worker thread for large pages: no widget, no preference, no app state.
QImage scaleForView(const QImage& original, QSize target, bool fitWidth, bool invert)
{
    if (original.isNull() || target.width() <= 0 || target.height() <= 0)
        return QImage();
    const QImage source = ScoreImageScaling::toScalableFormat(original);
    QImage scaled = fitWidth ? source.scaledToWidth(target.width(), Qt::SmoothTransformation)
                             : source.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Most pages are grey scans. Their scaled copy keeps one byte a pixel rather than four: the
    // shown page of a wide window is a quarter of the memory, and every grey stays what it was.
    if (original.format() == QImage::Format_Grayscale8)
        scaled = ScoreImageScaling::toGreyscale(scaled);
    if (invert) {
        if (scaled.format() != QImage::Format_RGB32 && scaled.format() != QImage::Format_ARGB32 &&
            scaled.format() != QImage::Format_Grayscale8)
            scaled = scaled.convertToFormat(QImage::Format_RGB32);
        scaled.invertPixels();
    }
    return scaled;
}
} // namespace

ScoreImageModel::ScoreImageModel(SongNotifier* notifier, QObject* parent)
    : QObject(parent), m_notifier(notifier)
{
    if (notifier)
        connect(notifier, &SongNotifier::changed, this, &ScoreImageModel::rebuild);
    addPrefListener(PrefKeys::InvertImage.name(), this,
                    [this](const PrefValue&) { Q_EMIT renderingChanged(); });
    addPrefListener(PrefKeys::ThemeType.name(), this,
                    [this](const PrefValue&) { Q_EMIT renderingChanged(); });
}

bool ScoreImageModel::fitWidth() const
{
    return !m_notifier || m_notifier->fitWidth();
}

bool ScoreImageModel::wantsInversion() const
{
    const auto dark = ThemeState::themeInForceIsDark();
    return PrefKeys::InvertImage.get() && dark && *dark;
}

bool ScoreImageModel::needsRead() const
{
    return m_frame.original.isNull() || m_decodedPath != m_pathText || m_decodedRevision != m_revision;
}

void ScoreImageModel::dropFrame()
{
    // A decode on its way for the file that went is dropped when it ends.
    ++m_generation;
    m_frame = ScoreImageFrame();
    m_decodedPath.clear();
    m_readInFlight = false;
    m_settled = true;
}

void ScoreImageModel::requestFrame(QSize target, bool readFile, bool mayDecodeInline)
{
    const quint64 generation = ++m_generation;
    const QString path = m_pathText;
    const int revision = m_revision;
    const bool fit = fitWidth();
    const bool invert = wantsInversion();
    readFile = readFile || needsRead();
    const QImage original = readFile ? QImage() : m_frame.original;
    m_settled = false;
    m_readInFlight = readFile;
    // The file is opened once per decode: its bytes give the page's size here and the page on
    // the worker, and a file replaced meanwhile cannot mix two versions.
    QByteArray bytes;
    qint64 pixels = qint64(original.width()) * original.height();
    if (readFile) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        else
            logError(QStringLiteral("readBytes"), file.errorString());
        QBuffer buffer(&bytes);
        QImageReader header;
        decodeInto(header, buffer);
        const QSize size = header.size();
        pixels = qint64(size.width()) * size.height();
    }
    auto work = [bytes, target, fit, invert, original, readFile]() {
        ScoreImageFrame frame;
        if (readFile) {
            QByteArray data = bytes;
            QBuffer buffer(&data);
            QImageReader reader;
            decodeInto(reader, buffer);
            frame.original = reader.read();
        } else {
            frame.original = original;
        }
        frame.ok = !frame.original.isNull();
        frame.scaled = scaleForView(frame.original, target, fit, invert);
        frame.inverted = invert;
        frame.fit = fit;
        frame.target = target;
        frame.read = readFile;
        return frame;
    };
    // A page of ordinary size decodes and scales in a few milliseconds, less than a frame: the
    // UI thread does it at once. Larger pages go to a worker, so the UI never stalls on them.
    if (pixels > 0 && pixels <= kInlinePixels && mayDecodeInline) {
        applyFrame(work(), path, revision);
        return;
    }
    auto run = [](ScoreImageModel* model, QPointer<ScoreImageModel> guard, decltype(work) job, quint64 gen,
                  QString shownPath, int shownRevision) -> QCoro::Task<> {
        const ScoreImageFrame frame = co_await QtConcurrent::run(job);
        // A newer request overtook this one (another score, another size): its result goes.
        if (!guard || gen != model->m_generation)
            co_return;
        model->applyFrame(frame, shownPath, shownRevision);
    };
    run(this, QPointer<ScoreImageModel>(this), work, generation, path, revision);
}

void ScoreImageModel::applyFrame(const ScoreImageFrame& frame, const QString& path, int revision)
{
    m_settled = true;
    m_readInFlight = false;
    m_decodedPath = path;
    m_decodedRevision = revision;
    m_frame = frame;
    Q_EMIT frameReady();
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
    if (path.isEmpty())
        dropFrame();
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
