#pragma once

#include "app/library/model/song.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What an entry of the share menu does. Its label is only what the user reads.
enum class ShareAction
{
    sendImage,
    sendSong,
    shareSongLink,
    shareSongQrCode,
    sendAccompaniment,
    shareAccompanimentLink,
    shareAccompanimentQrCode,
    sendRecording,
};

struct ShareMenuEntry
{
    ShareAction action = ShareAction::sendImage;
    QString label;
};

// The share texts, copies and QR images of a score. The desktop has no share sheet: the native
// calls answer false, and the toolbar does not offer "分享".
namespace ScoreShare {
// ("附录") + "第" + number + "首 " + title.
QString numberedTitle(const Song& score);
// Book name, numbered title with " " and "伴奏" for the accompaniment, and the link, a line each.
QString linkText(const Song& score, bool accompaniment, const QString& link);
// The name of a song's or accompaniment's copy in the share folder; one path component.
QString copyName(const Song& score, bool accompaniment);
QString shareFolder();
// The share menu of the score, in the order it is shown.
QList<ShareMenuEntry> menuEntries(const Song& score);
QStringList menuLabels(const Song& score);

// The square QR code of the link, side pixels wide, as PNG bytes; nullopt when it cannot be made.
std::optional<QByteArray> renderQrImage(const QString& link, int side);
struct QrLayout
{
    QSize score; // where the score is drawn, from (0, 0)
    int qrSide = 0;
    QPoint qrAt;
    QSize total;
};
QrLayout qrLayout(const QSize& image);
// The score with the link's QR code below it, as a PNG in the cache folder; "" on failure.
QString mergeQrCode(const QString& imagePath, const QString& link);
bool writePngFile(const QString& path, const QImage& image);
// Whether the bytes reached the file whole.
bool writeFileBytes(const QString& path, const QByteArray& bytes);

bool shareFileNative(const QString& title, const QString& path);
bool shareTextNative(const QString& text);

QString shareBase();
QCoro::Task<QString> getShortCode(qint64 scoreId, qint64 audioId);
QCoro::Task<> shareScoreLink(qint64 audioId, SongPtr score, bool accompaniment);
QCoro::Task<> shareScoreQrCode(qint64 audioId, SongPtr score);
QCoro::Task<> runShareAction(ShareAction action, SongPtr score);
} // namespace ScoreShare
