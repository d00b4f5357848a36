#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Score pages made in code: a white page with a black bar across its top tenth, stored as JPEG.
namespace ScorePages {
QImage page(int width, int height);
QByteArray jpeg(int width, int height, int quality = 95);
// Writes the page to the path, making its folder.
bool writePage(const QString& path, int width, int height, int quality = 95);
// The JPEG of a page with only its first bytes kept, as an interrupted copy leaves it.
QByteArray truncatedJpeg(int width, int height, int keptBytes);
// Just above the pixels the score view decodes on the UI thread: it goes to a worker.
QSize backgroundDecodeSize();
// A long single page whose decoded size is above Qt's default image reader limit of 256 MB.
QSize tallPageSize();
} // namespace ScorePages
