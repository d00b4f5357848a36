/*
 * Registers the fonts that stand in for the shared family and builds fonts from it; a pixelSize of
 * 0 or less leaves Qt's default size.
 */
#include "app/shell/widgets/text_styles.h"

#include <QStringList>

void TextStyles::installFontFallback()
{
    QStringList fallbacks;
    fallbacks << QStringLiteral("Noto Sans CJK SC") << QStringLiteral("Noto Sans SC")
              << QStringLiteral("WenQuanYi Micro Hei") << QStringLiteral("DejaVu Sans");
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
