#pragma once

#include <QColor>
#include <functional>
#include <optional>

// The colour of every coloured bar: "ThemeType" 1 the light colour, 2 the dark colour,
// otherwise the colour of the theme in force once the root view can tell it.
QColor themePrimaryColor();

namespace ThemeState {
// The root view tells whether the theme in force is dark; nullopt before the main page exists.
void setThemeInForceIsDark(std::function<std::optional<bool>()> query);
std::optional<bool> themeInForceIsDark();
} // namespace ThemeState
