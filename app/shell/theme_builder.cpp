/*
 * Turns a dark flag and a primary colour into an AppTheme that holds a palette and a tooltip style
 * sheet. The light and dark entry points each read their own colour preference and pass it to
 * buildAppTheme, which picks the grey tones by the flag and then lays the primary colour over
 * them. Nothing is kept between calls, so a changed preference shows up in the next theme built,
 * not in one already handed out.
 */
#include "app/shell/theme_builder.h"

#include "app/core/preference_keys.h"

AppTheme buildAppTheme(bool dark, const QColor& primary)
{
    AppTheme theme;
    theme.dark = dark;
    theme.primary = primary;
    QPalette p;
    if (dark) {
        p.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
        p.setColor(QPalette::WindowText, Qt::white);
        p.setColor(QPalette::Base, QColor(0x24, 0x24, 0x24));
        p.setColor(QPalette::AlternateBase, QColor(0x38, 0x38, 0x38));
        p.setColor(QPalette::Text, Qt::white);
        p.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
        p.setColor(QPalette::ButtonText, Qt::white);
        p.setColor(QPalette::ToolTipBase, QColor(0x42, 0x42, 0x42));
        p.setColor(QPalette::ToolTipText, Qt::white);
        p.setColor(QPalette::PlaceholderText, QColor(0x9E, 0x9E, 0x9E));
        // Setting a role without a group writes it for the disabled group too, so these two lines
        // must follow the plain Text and ButtonText entries or they would be overwritten.
        p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
        p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    } else {
        p.setColor(QPalette::Window, QColor(0xFA, 0xFA, 0xFA));
        p.setColor(QPalette::WindowText, QColor(0x21, 0x21, 0x21));
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::AlternateBase, QColor(0xF2, 0xF2, 0xF2));
        p.setColor(QPalette::Text, QColor(0x21, 0x21, 0x21));
        p.setColor(QPalette::Button, QColor(0xF0, 0xF0, 0xF0));
        p.setColor(QPalette::ButtonText, QColor(0x21, 0x21, 0x21));
        p.setColor(QPalette::ToolTipBase, QColor(0x61, 0x61, 0x61));
        p.setColor(QPalette::ToolTipText, Qt::white);
        p.setColor(QPalette::PlaceholderText, QColor(0x9E, 0x9E, 0x9E));
    }
    // Selection and links take the primary colour in both themes, which is why they stand after
    // the branch.
    p.setColor(QPalette::Highlight, primary);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, primary);
    theme.palette = p;
    theme.styleSheet =
        QStringLiteral("QToolTip { color: white; background: #616161; border: none; padding: 4px; }");
    return theme;
}

AppTheme buildLightTheme()
{
    return buildAppTheme(false, PrefKeys::ColorPrimary.get());
}

AppTheme buildDarkTheme()
{
    return buildAppTheme(true, PrefKeys::ColorPrimaryDark.get());
}
