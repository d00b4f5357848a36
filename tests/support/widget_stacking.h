#pragma once

#include <QColor>
#include <QPoint>

class QWidget;

// Whether upper is drawn over lower where the two overlap: the child of their nearest common
// ancestor that holds upper lies above the one that holds lower.
bool drawnAbove(const QWidget* upper, const QWidget* lower);
// The colour the user sees at a point of the window (window coordinates), children included.
QColor pixelSeen(QWidget* window, const QPoint& point);
