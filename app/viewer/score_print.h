#pragma once

#include "app/viewer/score_outputs.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>
#include <optional>

class QPainter;

// Prints the shown score as one A4 portrait page, the image fitted into the printable area at
// its top and centred, handed to the print dialog as PDF bytes.
namespace ScorePrint {
inline constexpr double kMarginPoints = 56.69291338582677; // 2 cm
// Where the image lies inside a printable area of that size, top-left at (0, 0).
QRectF imageRect(const QSizeF& image, const QSizeF& area);
void drawImage(QPainter& painter, const QImage& image, const QSizeF& area);
// The one-page PDF of the image, or nullopt with the reason in error.
std::optional<QByteArray> buildPdf(const QImage& image, QString* error = nullptr);
} // namespace ScorePrint

class ScorePrinter : public ScorePrinting
{
public:
    void printScore(const SongPtr& score) override;
};
