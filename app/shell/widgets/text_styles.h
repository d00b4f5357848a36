#pragma once

#include <QFont>
#include <QString>

// The shared text styles; the base sets only the family "微软雅黑", which falls back to
// Noto Sans CJK SC where it is not installed.
namespace TextStyles {
inline const QString kFamily = QStringLiteral("微软雅黑");
void installFontFallback();
QFont font(int pixelSize = 0, bool bold = false);
} // namespace TextStyles
