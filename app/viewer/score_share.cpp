/*
 * Builds the share menu of a score and carries out the entry picked from it. Files are offered
 * when a local one is found, links when the score has the matching online id. The link coroutines
 * ask for a short code, append it to shareBase and hand over either text or a picture in which
 * mergeQrCode puts the QR code under the score. Pictures are encoded in memory and written through
 * QSaveFile, and the native calls answer false when no ShareSheet is registered.
 */
#include "app/viewer/score_share.h"

#include "app/core/files.h"
#include "app/core/logger.h"
#include "app/core/paths.h"
#include "app/core/toast_util.h"
#include "app/library/song_book_store.h"
#include "app/platform/plugin_registrar.h"
#include "app/platform/share_sheet.h"
#include "app/service/music_api.h"
#include "app/service/online_config.h"
#include "app/service/online_config_keys.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QSaveFile>

#include <qrencode.h>

#include <memory>

namespace {
constexpr int kMaxShareWidth = 1200;
constexpr int kQrGap = 20;
// The QR standard asks for a light border four modules wide on every side. libqrencode's symbol
// comes without it, so renderQrImage adds it.
constexpr int kQuietModules = 4;

// Restarts the timer as it reads it, so a logged time covers one stage of mergeQrCode and not the
// sum so far.
QString elapsedText(QElapsedTimer& timer)
{
    const QString text = QString::number(timer.elapsed());
    timer.restart();
    return text;
}

// The stored recording path, else where the recording of the score is made.
QString recordingOf(const Song& score)
{
    // A stored but empty path counts as none. The result may name a file that does not exist;
    // menuEntries tests for that.
    const QString stored = score.recordingPath.value_or(QString());
    return stored.isEmpty() ? SongBookStore::recordingFilePath(score) : stored;
}

// Reserves a new file name for a share image: an earlier image keeps its own.
QString reserveShareImagePath()
{
    QDir().mkpath(cacheDirPath());
    // NewOnly makes the open fail when the file exists, so testing and claiming a name are one
    // step. Success leaves an empty file behind, which the caller must fill or remove. After 100
    // taken or unwritable names the result is empty.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path =
            joinPath(cacheDirPath(),
                     QString::number(QRandomGenerator::global()->bounded(9999999)) + QStringLiteral(".png"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
    }
    return QString();
}
} // namespace

QString ScoreShare::numberedTitle(const Song& score)
{
    // The number is filled in before the name is appended, so a "%1" inside a name stays as it is.
    return (score.isAddendum ? QStringLiteral("附录") : QString()) + QStringLiteral("第%1首 ").arg(score.no) +
           score.name;
}

QString ScoreShare::linkText(const Song& score, bool accompaniment, const QString& link)
{
    return score.bookName.value_or(QString()) + u'\n' + numberedTitle(score) + u' ' +
           (accompaniment ? QStringLiteral("伴奏") : QString()) + u'\n' + link;
}

QString ScoreShare::copyName(const Song& score, bool accompaniment)
{
    // Number 12 with tag "b" in an appendix gives "附录12b ", the name, then ".mp3" or " 伴奏.mp3".
    // The name is free text, so the whole result goes through safeNameComponent before it is used
    // in a path.
    const QString name = (score.isAddendum ? QStringLiteral("附录") : QString()) + QString::number(score.no) +
                         score.multiTag + u' ' + score.name +
                         (accompaniment ? QStringLiteral(" 伴奏.mp3") : QStringLiteral(".mp3"));
    return safeNameComponent(name);
}

QString ScoreShare::shareFolder()
{
    return joinPath(cacheDirPath(), QStringLiteral("share"));
}

QList<ShareMenuEntry> ScoreShare::menuEntries(const Song& score)
{
    QList<ShareMenuEntry> entries{{ShareAction::sendImage, QStringLiteral("发送歌谱")}};
    if (!SongBookStore::localSongFile(score).isEmpty())
        entries.append({ShareAction::sendSong, QStringLiteral("发送歌曲")});
    // An id of 0 means there is no online audio to link to. gId stands for the song and bId for
    // the accompaniment, here as in runShareAction.
    if (score.gId != 0) {
        entries.append({ShareAction::shareSongLink, QStringLiteral("分享歌曲")});
        entries.append({ShareAction::shareSongQrCode, QStringLiteral("分享歌曲（二维码）")});
    }
    if (!SongBookStore::localAccompanimentFile(score).isEmpty())
        entries.append({ShareAction::sendAccompaniment, QStringLiteral("发送伴奏")});
    if (score.bId != 0) {
        entries.append({ShareAction::shareAccompanimentLink, QStringLiteral("分享伴奏")});
        entries.append({ShareAction::shareAccompanimentQrCode, QStringLiteral("分享伴奏（二维码）")});
    }
    if (QFileInfo(recordingOf(score)).isFile())
        entries.append({ShareAction::sendRecording, QStringLiteral("发送录音")});
    return entries;
}

QStringList ScoreShare::menuLabels(const Song& score)
{
    // Same order as menuEntries, so a label's index finds its action as long as the score and its
    // files have not changed between the two calls.
    QStringList labels;
    for (const auto& entry : menuEntries(score))
        labels << entry.label;
    return labels;
}

std::optional<QByteArray> ScoreShare::renderQrImage(const QString& link, int side)
{
    if (side <= 0)
        return std::nullopt;
    const QByteArray text = link.toUtf8();
    // Version 0 lets libqrencode take the smallest symbol that fits the text, and level M keeps
    // the code readable with about 15% of it damaged. The symbol is a C allocation, hence the
    // QRcode_free deleter. Null means that the text could not be encoded.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(text.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code)
        return std::nullopt;
    const int modules = code->width + 2 * kQuietModules;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Module edges at whole pixels, so every module stays a sharp square.
    auto edge = [side, modules](int i) { return i * side / modules; };
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Bit 0 of a libqrencode module is its colour, 1 for black; the higher bits describe
            // its role in the symbol and must be masked off.
            if (code->data[y * code->width + x] & 1) {
                const int left = edge(x + kQuietModules);
                const int top = edge(y + kQuietModules);
                painter.drawRect(left, top, edge(x + kQuietModules + 1) - left,
                                 edge(y + kQuietModules + 1) - top);
            }
        }
    }
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return std::nullopt;
    return png;
}

ScoreShare::QrLayout ScoreShare::qrLayout(const QSize& image)
{
    QrLayout layout;
    // The default layout has qrSide 0, which renderQrImage refuses.
    if (image.isEmpty())
        return layout;
    // Wide scores shrink to 1200 and narrow ones are not enlarged. An image of 2400 x 3000 becomes
    // 1200 x 1500 with a code of 180 at (510, 1500) and a total of 1200 x 1700. The gap of 20 is
    // thus the white strip below the code, not a space above it.
    const int t = std::min(image.width(), kMaxShareWidth);
    // Multiplying in 64 bits keeps width times height from overflowing an int with very tall
    // images.
    const int h = int(qint64(t) * image.height() / image.width());
    layout.score = QSize(t, h);
    layout.qrSide = int(t * 0.15);
    layout.qrAt = QPoint((t - layout.qrSide) / 2, h);
    layout.total = QSize(t, h + layout.qrSide + kQrGap);
    return layout;
}

QString ScoreShare::mergeQrCode(const QString& imagePath, const QString& link)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(imagePath);
    if (!file.open(QIODevice::ReadOnly)) {
        logError(QStringLiteral("mergeQrCode"), file.errorString());
        return QString();
    }
    // Decoding from bytes recognises the format by content, so a misleading file suffix does no
    // harm.
    const QImage score = QImage::fromData(file.readAll());
    if (score.isNull()) {
        logError(QStringLiteral("mergeQrCode"), QStringLiteral("not an image: ") + imagePath);
        return QString();
    }
    logMessage(QStringLiteral("decodeImage:") + elapsedText(timer));
    const QrLayout layout = qrLayout(score.size());
    const auto qrBytes = renderQrImage(link, layout.qrSide);
    // renderQrImage returns PNG bytes, so they are decoded again for painting. Both a missing code
    // and undecodable bytes end in the null test below.
    const QImage qr = qrBytes ? QImage::fromData(*qrBytes) : QImage();
    if (qr.isNull()) {
        logError(QStringLiteral("mergeQrCode"), QStringLiteral("no QR code"));
        return QString();
    }
    logMessage(QStringLiteral("qr:") + elapsedText(timer));
    QImage merged(layout.score.width(), layout.score.height() + qr.height() + kQrGap, QImage::Format_ARGB32);
    merged.fill(QColor(255, 255, 255, 255));
    {
        QPainter painter(&merged);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), layout.score), score);
        painter.drawImage(QPoint((layout.score.width() - qr.width()) / 2, layout.score.height()), qr);
    }
    logMessage(QStringLiteral("compositeImage:") + elapsedText(timer));
    const QString path = reserveShareImagePath();
    // The write replaces the empty file that reserved the name. If it fails, that placeholder is
    // removed below so that no empty image stays in the cache.
    const bool saved = !path.isEmpty() && writePngFile(path, merged);
    logMessage(QStringLiteral("save:") + elapsedText(timer));
    if (!saved) {
        if (!path.isEmpty())
            QFile::remove(path);
        logError(QStringLiteral("mergeQrCode"), QStringLiteral("cannot write the share image"));
        return QString();
    }
    return path;
}

bool ScoreShare::writePngFile(const QString& path, const QImage& image)
{
    // Encoding to memory first means that a failed encode leaves the file at path untouched.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Quality 33 is zlib level 6 in Qt's PNG writer.
    if (!image.save(&buffer, "PNG", 33))
        return false;
    return writeFileBytes(path, png);
}

bool ScoreShare::writeFileBytes(const QString& path, const QByteArray& bytes)
{
    // QSaveFile does not create missing folders. It writes to a temporary file and puts it in
    // place at commit, so a failed or short write leaves an earlier file as it was.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool ScoreShare::shareFileNative(const QString& title, const QString& path)
{
    auto* sheet = platformService<ShareSheet>();
    return sheet && sheet->shareFile(title, path);
}

bool ScoreShare::shareTextNative(const QString& text)
{
    auto* sheet = platformService<ShareSheet>();
    return sheet && sheet->shareText(text);
}

QString ScoreShare::shareBase()
{
    return getOnlineConfig(OnlineConfigKeys::ShortenUrl,
                           OnlineConfigKeys::builtInDefault(OnlineConfigKeys::ShortenUrl));
}

QCoro::Task<QString> ScoreShare::getShortCode(qint64 scoreId, qint64 audioId)
{
    // The order of the ids turns round here: score first in this method, audio first in
    // shortenSongLink. Both are qint64, so the compiler will not notice a swap. A failure is
    // logged and becomes an empty string, which callers test for.
    const auto result = co_await shortenSongLink(audioId, scoreId);
    if (!result.success()) {
        logError(QStringLiteral("shorten"), requestResultErrorText(result));
        co_return QString();
    }
    co_return result.data();
}

// The score is taken by value so that the coroutine keeps it alive while the request runs. audioId
// is the score's gId or bId, and accompaniment affects only the text.
QCoro::Task<> ScoreShare::shareScoreLink(qint64 audioId, SongPtr score, bool accompaniment)
{
    if (!score)
        co_return;
    const QString base = shareBase();
    const QString code = co_await getShortCode(score->id, audioId);
    if (code.isEmpty()) {
        showToast(QStringLiteral("生成分享地址失败"));
        co_return;
    }
    shareTextNative(linkText(*score, accompaniment, base + u'/' + code));
}

QCoro::Task<> ScoreShare::shareScoreQrCode(qint64 audioId, SongPtr score)
{
    if (!score)
        co_return;
    const QString base = shareBase();
    const QString code = co_await getShortCode(score->id, audioId);
    if (code.isEmpty()) {
        showToast(QStringLiteral("生成分享地址失败"));
        co_return;
    }
    const QString path = mergeQrCode(score->imagePath.value_or(QString()), base + u'/' + code);
    logMessage(QStringLiteral("分享二维码 ") + path);
    shareFileNative(numberedTitle(*score), path);
}

QCoro::Task<> ScoreShare::runShareAction(ShareAction action, SongPtr score)
{
    if (!score)
        co_return;
    const QString title = score->name;
    // Copies the audio into the share folder under copyName, so the file handed over carries the
    // number and title. Capturing by reference works because the lambda is called only inside this
    // coroutine, whose frame holds score.
    auto sendCopy = [&score](bool accompaniment) {
        const QString source = accompaniment ? SongBookStore::localAccompanimentFile(*score)
                                             : SongBookStore::localSongFile(*score);
        const QString target = joinPath(shareFolder(), copyName(*score, accompaniment));
        QDir().mkpath(shareFolder());
        copyFileQuietly(source, target);
        return target;
    };
    switch (action) {
    case ShareAction::sendImage:
        shareFileNative(title, score->imagePath.value_or(QString()));
        break;
    case ShareAction::sendSong:
        shareFileNative(title, sendCopy(false));
        break;
    case ShareAction::shareSongLink:
        co_await shareScoreLink(score->gId, score, false);
        break;
    case ShareAction::shareSongQrCode:
        co_await shareScoreQrCode(score->gId, score);
        break;
    case ShareAction::sendAccompaniment:
        shareFileNative(title + QStringLiteral(" 伴奏"), sendCopy(true));
        break;
    case ShareAction::shareAccompanimentLink:
        co_await shareScoreLink(score->bId, score, true);
        break;
    case ShareAction::shareAccompanimentQrCode:
        co_await shareScoreQrCode(score->bId, score);
        break;
    case ShareAction::sendRecording:
        shareFileNative(title + QStringLiteral(" 录音"), recordingOf(*score));
        break;
    }
}
