#pragma once

#include <QString>

class QLabel;
class QWidget;

// A tab 30 high whose label is the text in the style 12 on one line.
QLabel* buildTabLabel(const QString& text, QWidget* parent = nullptr);
// The same, with the label shrunk to fit the tab.
QLabel* buildFittedTabLabel(const QString& text, QWidget* parent = nullptr);

namespace TabLabels {
inline constexpr int kHeight = 30;
}
