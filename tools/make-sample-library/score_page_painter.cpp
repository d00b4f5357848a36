#include "score_page_painter.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

namespace {
QFont pageFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
} // namespace

QByteArray ScorePagePainter::paintJpeg(const Page& page)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);

    painter.setFont(pageFont(40, true));
    painter.drawText(QRect(60, 50, kWidth - 120, 60), Qt::AlignHCenter | Qt::AlignVCenter, page.title);
    painter.setFont(pageFont(22, false));
    painter.drawText(QRect(60, 112, kWidth - 120, 30), Qt::AlignHCenter | Qt::AlignVCenter, page.bookName);
    painter.setFont(pageFont(34, true));
    painter.drawText(QRect(40, 40, 160, 60), Qt::AlignLeft | Qt::AlignVCenter, page.numberText);

    QRandomGenerator random(page.seed);
    const int left = 60;
    const int right = kWidth - 60;
    const int lineGap = 10;
    for (int staff = 0; staff < 8; ++staff) {
        const int top = 190 + staff * 105;
        painter.setPen(QPen(Qt::black, 1.2));
        for (int line = 0; line < 5; ++line)
            painter.drawLine(left, top + line * lineGap, right, top + line * lineGap);
        painter.drawLine(left, top, left, top + 4 * lineGap);
        painter.drawLine(right, top, right, top + 4 * lineGap);
        // Bar lines and notes, so every page looks like a different song.
        const int bars = 4;
        const int barWidth = (right - left) / bars;
        for (int bar = 1; bar < bars; ++bar)
            painter.drawLine(left + bar * barWidth, top, left + bar * barWidth, top + 4 * lineGap);
        painter.setBrush(Qt::black);
        for (int note = 0; note < bars * 4; ++note) {
            const int x = left + 24 + note * ((right - left - 40) / (bars * 4));
            const int step = static_cast<int>(random.bounded(9));
            const int y = top + 40 - step * (lineGap / 2);
            painter.drawEllipse(QPointF(x, y), 6.0, 4.5);
            painter.drawLine(QPointF(x + 5.5, y), QPointF(x + 5.5, y - 30));
        }
        painter.setBrush(Qt::NoBrush);
        painter.setFont(pageFont(16, false));
        painter.drawText(QRect(left, top + 50, right - left, 24), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("%1 · %2").arg(page.title).arg(staff + 1));
    }
    painter.setFont(pageFont(14, false));
    painter.drawText(QRect(0, kHeight - 50, kWidth, 30), Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral("示例歌谱 — 仅供演示"));
    painter.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_Grayscale8).save(&buffer, "JPG", 75);
    return bytes;
}
