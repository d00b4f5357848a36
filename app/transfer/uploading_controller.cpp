/*
 * Keeps a page's upload state. Each upload raises a shared count and lowers it when it ends, so
 * the page is told only when the first starts and the last finishes. sendSongFile runs that whole
 * cycle around one file, with a progress callback that feeds the percentage.
 */
#include "app/transfer/uploading_controller.h"

#include "app/core/toast_util.h"
#include "app/service/upload_api.h"

#include <QPointer>

void UploadingController::beginUpload()
{
    if (++m_uploadsInFlight == 1)
        Q_EMIT uploadingChanged();
}

void UploadingController::endUpload()
{
    // A surplus call is harmless: with two uploads running, three calls take the count to 1, 0 and
    // 0 and signal once.
    if (m_uploadsInFlight > 0 && --m_uploadsInFlight == 0)
        Q_EMIT uploadingChanged();
}

void UploadingController::setUploadPercent(int percent)
{
    if (percent != m_uploadPercent) {
        m_uploadPercent = percent;
        Q_EMIT uploadPercentChanged();
    }
}

UploadProgress UploadingController::percentReporter()
{
    QPointer<UploadingController> self(this);
    return [self](qint64 sent, qint64 total) {
        if (self)
            self->setUploadPercent(::uploadPercent(sent, total));
    };
}

QCoro::Task<std::optional<qint64>> UploadingController::sendSongFile(QString host, QString loginName,
                                                                     qint64 scoreId, int type, QString file)
{
    QPointer<UploadingController> self(this);
    beginUpload();
    // Named, not a temporary of the co_await expression: GCC 12 destroys those twice.
    UploadProgress progress = percentReporter();
    const auto result = co_await uploadSongFile(host, loginName, scoreId, type, file, std::move(progress));
    // The page may be destroyed during the wait, and no member may be touched then.
    if (!self)
        co_return std::nullopt;
    endUpload();
    if (!result.success()) {
        showToast(QStringLiteral("上传失败: ") + requestResultErrorText(result));
        co_return std::nullopt;
    }
    co_return result.data();
}
