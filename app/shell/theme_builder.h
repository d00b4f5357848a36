#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

struct AppTheme
{
    bool dark = false;
    QColor primary;
    QPalette palette;
    QString styleSheet;
};

// Builds the light or the dark theme around a primary colour.
AppTheme buildAppTheme(bool dark, const QColor& primary);
AppTheme buildLightTheme();
AppTheme buildDarkTheme();
