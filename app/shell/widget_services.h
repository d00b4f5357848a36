#pragma once

class QWidget;

// Puts the widget kit behind the toast and sheet interfaces that logic calls.
namespace WidgetServices {
void install(QWidget* root);
}
