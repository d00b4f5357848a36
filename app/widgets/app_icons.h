#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

// The app's icon glyphs. The app names each icon by the code point of its own icon font
// "Icon"; the table maps it to a glyph of the Material Icons font that ships with Debian.
namespace AppIcons {
inline constexpr int kAppLogo = 0xE6B1;
// Standard glyphs the widget kit draws; they keep their Material code points.
inline constexpr int kMenu = 0xE5D2;
inline constexpr int kArrowBack = 0xE5C4;
inline constexpr int kClear = 0xE14C;
inline constexpr int kHome = 0xE88A;

// Loads the icon font once; answers false when it is not installed (icons then draw empty).
bool ensureLoaded();
QFont font(int pixelSize);
// The text to draw for an app code point ("" when the table has none).
QString glyph(int appCodePoint);
// The glyph drawn into an icon of that size and colour (an empty icon when the table has none).
QIcon icon(int appCodePoint, int pixelSize, const QColor& color);
// Every code point of the table, so a test can check that the font holds each glyph.
QList<int> tableCodePoints();
} // namespace AppIcons
