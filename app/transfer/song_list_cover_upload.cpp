#include "app/transfer/song_list_cover_upload.h"

#include "app/core/files.h"
#include "app/core/preference_keys.h"
#include "app/core/toast_util.h"
#include "app/service/multipart_upload.h"
#include "app/transfer/score_image_upload.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

QCoro::Task<bool> uploadSongListCover(QSharedPointer<SongList> list, QByteArray croppedImage)
{
    showToast(QStringLiteral("正在处理，请稍候..."));
    const QImage image = QImage::fromData(croppedImage);
    if (image.isNull() || !list)
        co_return false;
    const QImage cover = image.scaled(200, 200, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QString path = ScoreImageUpload::freshCachePngPath();
    QSaveFile file(path);
    QImageWriter writer(&file, QByteArrayLiteral("png"));
    writer.setCompression(6);
    if (!file.open(QIODevice::WriteOnly) || !writer.write(cover) || !file.commit()) {
        showToast(QStringLiteral("上传失败：") + writer.errorString());
        co_return false;
    }
    RestClient client = createRestClient();
    RequestParams parameters = RequestParams::object();
    parameters["loginName"] = PrefKeys::LoginName.get().toStdString();
    const QString url = client.baseUrl() + QStringLiteral("/music/FrontCover/") + QString::number(list->id);
    const auto result = co_await uploadFileMultipart<qint64>(client, url, path, std::move(parameters));
    // The PNG was made only to be sent.
    deleteFileQuietly(path);
    if (!result.success()) {
        showToast(QStringLiteral("上传失败：") + requestResultErrorText(result));
        co_return false;
    }
    list->imageId = result.data();
    showToast(QStringLiteral("上传成功"));
    co_return true;
}
