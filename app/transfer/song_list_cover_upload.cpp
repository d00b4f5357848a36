/*
 * Turns a picture into a small PNG in a cache file, sends that file as a multipart upload under
 * the song list's id and hands back the id from the reply. The list-level coroutine decodes the
 * cropped bytes, awaits the picture-level one and writes the new id into the shared list after a
 * success. A failed step ends in an empty result, which the list-level one turns into false.
 */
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

QCoro::Task<std::optional<qint64>> uploadSongListCoverImage(qint64 songListId, QImage image)
{
    showToast(QStringLiteral("正在处理，请稍候..."));
    if (image.isNull())
        co_return std::nullopt;
    // The aspect ratio is ignored, so a picture that isn't square is stretched: 400 x 300 also
    // becomes 200 x 200.
    const QImage cover = image.scaled(200, 200, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QString path = ScoreImageUpload::freshCachePngPath();
    QSaveFile file(path);
    QImageWriter writer(&file, QByteArrayLiteral("png"));
    writer.setCompression(6);
    // QSaveFile writes to a temporary file and puts it at path with commit(), so the upload, which
    // is given path, has to come after it.
    if (!file.open(QIODevice::WriteOnly) || !writer.write(cover) || !file.commit()) {
        showToast(QStringLiteral("上传失败：") + writer.errorString());
        co_return std::nullopt;
    }
    RestClient client = createRestClient();
    RequestParams parameters = RequestParams::object();
    parameters["loginName"] = PrefKeys::LoginName.get().toStdString();
    const QString url = client.baseUrl() + QStringLiteral("/music/FrontCover/") + QString::number(songListId);
    const auto result = co_await uploadFileMultipart<qint64>(client, url, path, std::move(parameters));
    // The PNG was made only to be sent.
    deleteFileQuietly(path);
    if (!result.success()) {
        showToast(QStringLiteral("上传失败：") + requestResultErrorText(result));
        co_return std::nullopt;
    }
    showToast(QStringLiteral("上传成功"));
    co_return result.data();
}

QCoro::Task<bool> uploadSongListCover(QSharedPointer<SongList> list, QByteArray croppedImage)
{
    if (!list) {
        showToast(QStringLiteral("正在处理，请稍候..."));
        co_return false;
    }
    const qint64 listId = list->id;
    const std::optional<qint64> imageId =
        co_await uploadSongListCoverImage(listId, QImage::fromData(croppedImage));
    if (!imageId)
        co_return false;
    list->imageId = *imageId;
    co_return true;
}
