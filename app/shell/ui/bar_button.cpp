/*
 * Draws a flat bar button and tells a click from a long press. A press clears the long-press flag
 * and, when long presses are enabled, starts the timer; either the timeout or the release can then
 * report the long press. Once the flag is set, the release is swallowed before QAbstractButton
 * sees it, so no click follows. The setters for glyph, label and colour skip equal values, so
 * callers may set them again freely without causing a repaint.
 */
#include "app/shell/ui/bar_button.h"

#include "app/widgets/app_icons.h"
#include "app/widgets/long_press_timer.h"
#include "app/widgets/text_styles.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {
constexpr int kLongPressMillis = 600;
constexpr int kLabelBox = 20;
} // namespace

BarButton::BarButton(int glyph, const QString& label, bool showLabel, QWidget* parent)
    : QAbstractButton(parent), m_glyph(glyph), m_label(label), m_showLabel(showLabel)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(label);
    setAccessibleName(label);
    // An icon above a label is drawn smaller, at 16 instead of 22 pixels, to leave room for the
    // text.
    m_iconSize = showLabel ? 16 : 22;
    m_longPressTimer = new LongPressTimer(kLongPressMillis, this);
    connect(m_longPressTimer, &QTimer::timeout, this, [this]() {
        // The flag is set before the signal goes out so that the coming release is already known
        // to belong to a long press.
        m_longPressFired = true;
        Q_EMIT longPressed();
    });
}

void BarButton::setGlyph(int glyph)
{
    if (glyph == m_glyph)
        return;
    m_glyph = glyph;
    update();
}

void BarButton::setLabel(const QString& label)
{
    if (label == m_label)
        return;
    m_label = label;
    setToolTip(label);
    setAccessibleName(label);
    update();
}

void BarButton::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void BarButton::setIconSize(int pixels)
{
    m_iconSize = pixels;
    updateGeometry();
    update();
}

QSize BarButton::sizeHint() const
{
    return m_showLabel ? QSize(48, 46) : QSize(40, 46);
}

QSize BarButton::minimumSizeHint() const
{
    return QSize(28, 40);
}

void BarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The translucent white lightens whatever bar colour lies behind; a pressed button gets twice
    // the alpha of a hovered one, 56 against 28.
    if (m_hover || isDown())
        painter.fillRect(rect(), QColor(255, 255, 255, isDown() ? 56 : 28));
    painter.setPen(m_color);
    const QString glyphText = AppIcons::glyph(m_glyph);
    if (!m_showLabel) {
        painter.setFont(AppIcons::font(m_iconSize));
        painter.drawText(rect(), Qt::AlignCenter, glyphText);
        return;
    }
    // Centres icon and label as one block: at height 46 with a 16 pixel icon, top is (46 - 16 -
    // 20) / 2 = 5, so the icon starts at 5 and the label box at 21.
    const int top = (height() - m_iconSize - kLabelBox) / 2;
    painter.setFont(AppIcons::font(m_iconSize));
    painter.drawText(QRect(0, top, width(), m_iconSize), Qt::AlignCenter, glyphText);
    // The label keeps to one line and shrinks until it fits the button's width.
    QFont font = TextStyles::font(12);
    int pixels = 12;
    // Sizes 12 down to 8 are tried. If even 8 is too wide the loop ends with pixels at 7, but the
    // font keeps size 8.
    while (pixels > 7) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(m_label) <= width() - 4)
            break;
        --pixels;
    }
    painter.setFont(font);
    painter.drawText(QRect(0, top + m_iconSize, width(), kLabelBox), Qt::AlignCenter, m_label);
}

void BarButton::mousePressEvent(QMouseEvent* event)
{
    m_longPressFired = false;
    if (m_longPressEnabled && event->button() == Qt::LeftButton)
        m_longPressTimer->startAt(event);
    QAbstractButton::mousePressEvent(event);
}

void BarButton::mouseReleaseEvent(QMouseEvent* event)
{
    // stopAt stands first in the condition so that it runs on the release of any mouse button, not
    // just the left one.
    const bool heldLong = m_longPressTimer->stopAt(event) && event->button() == Qt::LeftButton;
    if (heldLong) {
        m_longPressFired = true;
        // A slot of longPressed may delete this button; the guarded pointer notices that before a
        // member is touched again.
        QPointer<BarButton> self(this);
        Q_EMIT longPressed();
        if (!self)
            return;
    }
    if (m_longPressFired) {
        // The long press acted already; the release must not click as well.
        setDown(false);
        event->accept();
        m_longPressFired = false;
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void BarButton::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void BarButton::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}
