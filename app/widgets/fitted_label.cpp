/*
 * Keeps a label's text within its width by recomputing the font from m_baseFont whenever the text,
 * the size or the base font changes.
 */
#include "app/widgets/fitted_label.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QResizeEvent>

FittedLabel::FittedLabel(const QString& text, QWidget* parent) : QLabel(text, parent), m_baseFont(font())
{
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void FittedLabel::setText(const QString& text)
{
    // QLabel::setText is not virtual, so a call through a QLabel pointer would skip the refit.
    QLabel::setText(text);
    refit();
}

void FittedLabel::setBaseFont(const QFont& font)
{
    m_baseFont = font;
    refit();
}

QSize FittedLabel::minimumSizeHint() const
{
    return QSize(0, QLabel::minimumSizeHint().height());
}

int FittedLabel::fittingPixelSize(const QFont& font, const QString& text, int width)
{
    int size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    QFont probe = font;
    // If 16 and 15 are too wide and 14 fits, the answer is 14. The search ends at 1 even when the
    // text is still too wide.
    while (size > 1) {
        probe.setPixelSize(size);
        if (QFontMetrics(probe).horizontalAdvance(text) <= width)
            break;
        --size;
    }
    return size;
}

void FittedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    refit();
}

void FittedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange && !m_refitting) {
        m_baseFont = font();
        refit();
    }
}

void FittedLabel::refit()
{
    QFont f = m_baseFont;
    const int width = contentsRect().width() - 2 * margin();
    if (width > 0 && !text().isEmpty())
        f.setPixelSize(fittingPixelSize(m_baseFont, text(), width));
    if (f == font())
        return;
    // setFont raises a FontChange event; without the flag changeEvent would take the shrunk font
    // as the new base, and the text could not grow back.
    m_refitting = true;
    setFont(f);
    m_refitting = false;
}
