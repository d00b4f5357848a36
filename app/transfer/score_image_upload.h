#pragma once

#include "app/library/model/song.h"
#include "app/library/model/song_book.h"
#include "app/service/multipart_upload.h"
#include "app/transfer/score_file_name.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

// The steps of sending a score image that hold no view: reading the particulars from the
// file name, the lists of recently used words, the "ext" header and the re-encoding of a
// large image into a small 8-colour PNG.
namespace ScoreImageUpload {
inline const QString kPersonalBookName = QStringLiteral("个人上传");
inline constexpr qint64 kPersonalBookId = 83;
// Files up to this size go as they are.
inline constexpr qint64 kPlainSizeLimit = 204800;
// Smaller originals may still be sent instead of the re-encoded image.
inline constexpr qint64 kOriginalSizeLimit = 524288;
inline constexpr int kMaxWidth = 3840;
inline constexpr int kColours = 8;

SongBookPtr personalUploadBook();
bool isPersonalBook(const SongBook& book);

// The text stored for a word list after the words of fieldText were used: those first, in
// the order typed, then the older ones until ten entries are written.
QString recentWordsText(const QStringList& words, const QString& fieldText);
void rememberRecentWords(const QStringList& words, const QString& fieldText, const QString& prefKey);

// The Base64 of the compact JSON that "/image/add" reads from its "ext" header.
QByteArray scoreImageExt(const QString& loginName, const SongBook& book, const Song& entry);
QCoro::Task<RequestResult<QString>> uploadScoreImage(QString uploadHost, QString loginName, SongBookPtr book,
                                                     Song entry, QString filePath,
                                                     UploadProgress progress = {});

struct Reencoded
{
    QSize sourceSize;
    QSize newSize;
    QString newPath;
    qint64 newBytes = 0;
};
// The image reduced to at most kMaxWidth wide and kColours colours, as a PNG at outPath.
// Nothing with the reason in error when the file cannot be decoded or written. Runs off the
// UI thread and is awaited.
QCoro::Task<std::optional<Reencoded>> reencodeScoreImage(QString sourcePath, QString outPath, QString* error);
// The pure step: scaled and mapped to a palette of at most kColours picked by median cut.
QImage reduceScoreImage(const QImage& source);
// The palette a median cut picks from a sample of the image's pixels.
QList<QRgb> medianCutPalette(const QImage& image, int colours);

// "原图分辨率：5000x2000 大小：293KB"
QString sizeText(const QString& label, const QSize& size, qint64 bytes);
// A fresh file name in the cache folder for a PNG made here.
QString freshCachePngPath();
} // namespace ScoreImageUpload
