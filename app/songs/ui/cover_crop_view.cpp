/*
 * Draws a picture under a fixed square frame and maps the drawing's scale and offset back to a
 * pixel rectangle of the picture. Drags go through panBy and wheel turns through zoomBy; both then
 * call clamp and repaint. cropRect reads the clamped state, where the picture covers the whole
 * square.
 */
#include "app/songs/ui/cover_crop_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

CoverCropView::CoverCropView(QImage image, int side, QWidget* parent)
    : QWidget(parent), m_image(std::move(image)), m_side(side)
{
    setObjectName(QStringLiteral("coverCropView"));
    setFixedSize(side, side);
    setCursor(Qt::OpenHandCursor);
    m_scale = fillScale();
    if (!m_image.isNull())
        m_offset = QPointF((side - m_image.width() * m_scale) / 2, (side - m_image.height() * m_scale) / 2);
    clamp();
}

// The shorter side just fills the square: 600x400 in a square of 300 gives 300 / 400 = 0.75, drawn
// as 450x300.
double CoverCropView::fillScale() const
{
    if (m_image.isNull())
        return 1;
    return double(m_side) / std::min(m_image.width(), m_image.height());
}

void CoverCropView::clamp()
{
    if (m_image.isNull())
        return;
    m_scale = std::max(m_scale, fillScale());
    const double minX = m_side - m_image.width() * m_scale;
    const double minY = m_side - m_image.height() * m_scale;
    // In that example minX is 300 - 450 = -150, so x stays within -150..0. The min with 0 keeps
    // the bounds ordered, as std::clamp requires, should rounding leave minX just above 0.
    m_offset.setX(std::clamp(m_offset.x(), std::min(minX, 0.0), 0.0));
    m_offset.setY(std::clamp(m_offset.y(), std::min(minY, 0.0), 0.0));
}

QRect CoverCropView::cropRect() const
{
    if (m_image.isNull())
        return QRect();
    // Limiting the size to both sides keeps the upper bounds below from going negative.
    const int size = std::min({int(std::lround(m_side / m_scale)), m_image.width(), m_image.height()});
    const int x = std::clamp(int(std::lround(-m_offset.x() / m_scale)), 0, m_image.width() - size);
    const int y = std::clamp(int(std::lround(-m_offset.y() / m_scale)), 0, m_image.height() - size);
    return QRect(x, y, size, size);
}

void CoverCropView::panBy(QPointF delta)
{
    m_offset += delta;
    clamp();
    update();
}

void CoverCropView::zoomBy(double factor)
{
    // Zooms about the centre of the frame.
    const QPointF centre(m_side / 2.0, m_side / 2.0);
    // Taken with the old scale, so it must come before m_scale changes.
    const QPointF inImage = (centre - m_offset) / m_scale;
    m_scale = std::max(fillScale(), m_scale * factor);
    m_offset = centre - inImage * m_scale;
    clamp();
    update();
}

void CoverCropView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_image.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(m_offset, QSizeF(m_image.width() * m_scale, m_image.height() * m_scale)),
                      m_image);
    painter.setPen(QPen(QColor(255, 255, 255, 200), 2));
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

void CoverCropView::mousePressEvent(QMouseEvent* event)
{
    m_lastDrag = event->position();
}

void CoverCropView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    panBy(event->position() - m_lastDrag);
    m_lastDrag = event->position();
}

void CoverCropView::wheelEvent(QWheelEvent* event)
{
    zoomBy(event->angleDelta().y() > 0 ? 1.1 : 1 / 1.1);
}
