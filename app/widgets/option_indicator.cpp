/*
 * Draws a radio circle or a checkbox square by hand and reports clicks from mouse and keyboard.
 * The widget's paintEvent hands its state to the static paintMark, so painted list rows get the
 * same mark. The clicked signal only asks for a change: m_checked stays as it is until the owner
 * calls setChecked.
 */
#include "app/widgets/option_indicator.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kMarkSize = 18;
}

OptionIndicator::OptionIndicator(Shape shape, QWidget* parent) : QWidget(parent), m_shape(shape)
{
    // Tab reaches the indicator, but a mouse click doesn't move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

void OptionIndicator::setChecked(bool checked)
{
    if (checked == m_checked)
        return;
    m_checked = checked;
    update();
}

void OptionIndicator::setBorderColor(std::optional<QColor> color)
{
    m_borderColor = color;
    update();
}

void OptionIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintMark(&painter, rect(), m_shape, m_checked, palette(), m_borderColor);
}

void OptionIndicator::paintMark(QPainter* painter, const QRect& area, Shape shape, bool checked,
                                const QPalette& palette, std::optional<QColor> borderColor)
{
    // The painter may belong to a list that goes on painting with it, so both ways out of this
    // method restore its pen, brush and render hint.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette.color(QPalette::Highlight);
    const QColor border = borderColor ? *borderColor : (checked ? accent : palette.color(QPalette::Text));
    const qreal half = kBorderWidth / 2.0;
    // The stroke is centred on the path, so half its width is added to the origin and a whole one
    // taken from the size. In a 32 by 32 area the mark starts at 7, the path at 8 with a side of
    // 16, and the stroke's outer edges lie at 7 and 25, exactly 18 apart.
    const QRectF box(QPointF(area.left() + (area.width() - kMarkSize) / 2.0 + half,
                             area.top() + (area.height() - kMarkSize) / 2.0 + half),
                     QSizeF(kMarkSize - kBorderWidth, kMarkSize - kBorderWidth));
    painter->setPen(QPen(border, kBorderWidth));
    if (shape == Shape::radio) {
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(box);
        if (checked) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(borderColor ? *borderColor : accent);
            // The radius is 18 / 4.0 = 4.5, so the dot is half as wide as the mark.
            painter->drawEllipse(box.center(), kMarkSize / 4.0, kMarkSize / 4.0);
        }
        painter->restore();
        return;
    }
    painter->setBrush(checked ? QBrush(borderColor ? *borderColor : accent) : QBrush(Qt::NoBrush));
    painter->drawRoundedRect(box, 2, 2);
    if (checked) {
        QPen tick(Qt::white, 2);
        tick.setCapStyle(Qt::RoundCap);
        tick.setJoinStyle(Qt::RoundJoin);
        painter->setPen(tick);
        const QPointF c = box.center();
        // With the centre at (16, 16) the tick runs from (12, 16) down to (15, 19) and up to (20,
        // 13).
        const QPointF points[] = {c + QPointF(-4, 0), c + QPointF(-1, 3), c + QPointF(4, -3)};
        painter->drawPolyline(points, 3);
    }
    painter->restore();
}

void OptionIndicator::mousePressEvent(QMouseEvent* event)
{
    // Taken here, so the release comes back to the indicator and not to the row around it.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void OptionIndicator::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the indicator emits nothing, so dragging off it cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        Q_EMIT clicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void OptionIndicator::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}
