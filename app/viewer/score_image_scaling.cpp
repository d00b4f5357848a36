/*
 * Changes the pixel format of page images around a smooth scale: to 32-bit before it, and to one
 * grey byte a pixel after it.
 */
#include "app/viewer/score_image_scaling.h"

QImage ScoreImageScaling::toScalableFormat(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_Invalid:
        return image;
    default:
        return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32);
    }
}

QImage ScoreImageScaling::toGreyscale(const QImage& scaled)
{
    // The loop below reads each pixel as a four-byte QRgb, so an image in another format has to
    // leave here.
    if (scaled.format() != QImage::Format_RGB32 && scaled.format() != QImage::Format_ARGB32 &&
        scaled.format() != QImage::Format_ARGB32_Premultiplied)
        return scaled.convertToFormat(QImage::Format_Grayscale8);
    QImage grey(scaled.size(), QImage::Format_Grayscale8);
    if (grey.isNull()) // no memory for the copy: the 32-bit page still shows
        return scaled;
    // A new QImage starts at ratio 1; without this a page scaled for a ratio of 2 would paint at
    // twice its size.
    grey.setDevicePixelRatio(scaled.devicePixelRatio());
    const int width = scaled.width();
    for (int y = 0; y < scaled.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(scaled.constScanLine(y));
        uchar* out = grey.scanLine(y);
        for (int x = 0; x < width; ++x)
            out[x] = uchar(qBlue(in[x]));
    }
    return grey;
}
