#pragma once

#include <QFont>
#include <QString>

// The app's icon glyphs. The app names each icon by the code point of its own icon font
// "Icon"; the table maps it to a glyph of the Material Icons font that ships with Debian.
namespace AppIcons {
inline constexpr int kAppLogo = 0xE6B1;

// Loads the icon font once; answers false when it is not installed (icons then draw empty).
bool ensureLoaded();
QFont font(int pixelSize);
// The text to draw for an app code point ("" when the table has none).
QString glyph(int appCodePoint);
} // namespace AppIcons
