#pragma once

#include <QImage>

namespace ScoreImageScaling {
// Score pages are mostly greyscale JPEGs. Qt scales an 8-bit grey image smoothly on a slow
// path, several times slower than the same page as 32-bit pixels, and paints it through a
// conversion each time; so a page is made 32-bit once, before it is scaled.
QImage toScalableFormat(const QImage& image);
} // namespace ScoreImageScaling
