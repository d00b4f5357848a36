#pragma once

#include <QImage>

namespace ScoreImageScaling {
// Score pages are mostly greyscale JPEGs. Qt scales an 8-bit grey image smoothly on a slow
// path, several times slower than the same page as 32-bit pixels; so a page is made 32-bit
// once, before it is scaled.
QImage toScalableFormat(const QImage& image);

// The scaled copy of a grey page back in one byte a pixel, a quarter of the memory. `scaled` is
// 32-bit with equal red, green and blue (a grey page made 32-bit and scaled), so one channel is
// the grey exactly; Qt's own conversion weighs the three channels and takes several times longer.
QImage toGreyscale(const QImage& scaled);
} // namespace ScoreImageScaling
