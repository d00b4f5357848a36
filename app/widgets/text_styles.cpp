/*
 * Turns the shared size and colour styles into fonts and palettes on widgets. A style starts from
 * the font the widget already has and overrides what it specifies, so weight and other attributes
 * survive. The fallback list is registered under the family name and so serves fonts made by
 * either font() function.
 */
#include "app/widgets/text_styles.h"

#include <QAbstractButton>
#include <QPalette>
#include <QStringList>
#include <QWidget>

QFont TextStyle::font(const QFont& inherited) const
{
    QFont f = inherited;
    f.setFamily(TextStyles::kFamily);
    // QFont refuses a pixel size of 0, so 0 can stand for keeping the inherited size.
    if (pixelSize > 0)
        f.setPixelSize(pixelSize);
    return f;
}

void TextStyle::applyTo(QWidget* widget) const
{
    if (!widget)
        return;
    widget->setFont(font(widget->font()));
    if (color) {
        QPalette p = widget->palette();
        // Labels, text fields and buttons draw their text from different palette roles, so the
        // colour goes into all three.
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(role, QColor::fromRgba(*color));
        widget->setPalette(p);
    }
}

void TextStyles::installFontFallback()
{
    QStringList fallbacks;
    fallbacks << QStringLiteral("Noto Sans CJK SC") << QStringLiteral("Noto Sans SC")
              << QStringLiteral("WenQuanYi Micro Hei") << QStringLiteral("DejaVu Sans");
    // The order matters: substitutes are tried from the front of the list.
    QFont::insertSubstitutions(kFamily, fallbacks);
}

QFont TextStyles::font(int pixelSize, bool bold)
{
    QFont f(kFamily);
    if (pixelSize > 0)
        f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

QString TextStyles::barButtonStyleSheet()
{
    // The size comes from the widget's font, so a label button can shrink its text to fit.
    return QStringLiteral("QPushButton, QToolButton { color: white; background: transparent; border: none;"
                          " border-radius: 0; padding: 4px; min-width: 0; min-height: 0; }"
                          " QPushButton:hover, QToolButton:hover { background: rgba(255,255,255,30); }"
                          " QPushButton:disabled, QToolButton:disabled { color: rgba(255,255,255,120); }");
}

void TextStyles::applyBarButtonStyle(QAbstractButton* button)
{
    if (!button)
        return;
    button->setStyleSheet(barButtonStyleSheet());
    button->setFont(font(16));
}
