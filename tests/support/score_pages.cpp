/*
 * Draws score pages and turns them into JPEG bytes, which other helpers write to disk or cut
 * short. The two size helpers draw nothing; they answer dimensions picked around decoding limits.
 */
#include "tests/support/score_pages.h"

#include "app/viewer/score_image_model.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QImage ScorePages::page(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Integer division sets the bar: 1234 rows give 123 black ones, and a page under 10 rows gets
    // none.
    for (int y = 0; y < height / 10; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line, line + width, qRgb(0, 0, 0));
    }
    return image;
}

QByteArray ScorePages::jpeg(int width, int height, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    page(width, height).save(&buffer, "JPG", quality);
    return bytes;
}

bool ScorePages::writePage(const QString& path, int width, int height, int quality)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(jpeg(width, height, quality)) > 0;
}

QByteArray ScorePages::truncatedJpeg(int width, int height, int keptBytes)
{
    return jpeg(width, height).left(keptBytes);
}

QSize ScorePages::backgroundDecodeSize()
{
    const int width = 1000;
    // The division drops less than one row, so the 100 added rows keep the total above
    // kInlinePixels.
    return QSize(width, int(ScoreImageModel::kInlinePixels / width) + 100);
}

QSize ScorePages::tallPageSize()
{
    // 1500 x 48000 RGB32 pixels are 288 MB.
    return QSize(1500, 48000);
}
