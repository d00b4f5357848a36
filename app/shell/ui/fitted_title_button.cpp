/*
 * Shows a title in the largest type that fits, followed directly by an optional drop-down mark.
 * The setters just store state and ask for a repaint; the fitting is done anew in each paintEvent,
 * so a resize needs no extra handling.
 */
#include "app/shell/ui/fitted_title_button.h"

#include "app/widgets/app_icons.h"
#include "app/widgets/icon_glyphs.h"
#include "app/widgets/text_styles.h"

#include <QPainter>

FittedTitleButton::FittedTitleButton(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("bookTitle"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void FittedTitleButton::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    setAccessibleName(title);
    update();
}

void FittedTitleButton::setShowsDropDown(bool shows)
{
    // This changes the mark and the cursor only; the button still emits clicks when the mark is
    // off.
    m_dropDown = shows;
    setCursor(shows ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

QSize FittedTitleButton::sizeHint() const
{
    return QSize(160, 46);
}

QSize FittedTitleButton::minimumSizeHint() const
{
    return QSize(40, 40);
}

void FittedTitleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::white);
    const int markWidth = m_dropDown ? 18 : 0;
    // At width 160 with the mark shown, 160 - 18 - 8 leaves 134 for the text. The floor of 10
    // keeps the value positive on a very narrow button.
    const int available = qMax(10, width() - markWidth - 8);
    QFont font = TextStyles::font(18);
    for (int pixels = 18; pixels >= 8; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(m_title) <= available)
            break;
    }
    painter.setFont(font);
    const int textWidth = qMin(available, QFontMetrics(font).horizontalAdvance(m_title));
    const QRect textRect(4, 0, textWidth, height());
    // If the title is too wide even at 8 pixels, the loop leaves the font at 8 and the text is cut
    // with an ellipsis.
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font).elidedText(m_title, Qt::ElideRight, available));
    if (m_dropDown) {
        painter.setFont(AppIcons::font(16));
        painter.drawText(QRect(textRect.right() + 2, 0, markWidth, height()), Qt::AlignCenter,
                         AppIcons::glyph(IconGlyphs::kDropDown));
    }
}
