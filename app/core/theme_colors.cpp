/*
 * Picks the bar colour from the ThemeType preference, and asks the installed query about the theme
 * in force only when that preference is neither 1 nor 2.
 */
#include "app/core/theme_colors.h"

#include "app/core/preference_keys.h"

namespace {
std::function<std::optional<bool>()>& darkQuery()
{
    // Built on first use, so it exists whenever a query is installed.
    static std::function<std::optional<bool>()> f;
    return f;
}
} // namespace

void ThemeState::setThemeInForceIsDark(std::function<std::optional<bool>()> query)
{
    darkQuery() = std::move(query);
}

std::optional<bool> ThemeState::themeInForceIsDark()
{
    return darkQuery() ? darkQuery()() : std::nullopt;
}

QColor themePrimaryColor()
{
    const qint64 type = PrefKeys::ThemeType.get();
    if (type == 1)
        return PrefKeys::ColorPrimary.get();
    if (type == 2)
        return PrefKeys::ColorPrimaryDark.get();
    const auto dark = ThemeState::themeInForceIsDark();
    // A missing query and an answer of nullopt both fall through to the light colour.
    if (dark && *dark)
        return PrefKeys::ColorPrimaryDark.get();
    return PrefKeys::ColorPrimary.get();
}
