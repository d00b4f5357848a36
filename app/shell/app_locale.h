#pragma once

#include <QStringList>

// The app speaks Chinese only: the zh_CN locale for numbers and dates, and Qt's own Chinese
// catalogues so that its built-in texts (a text field's context menu, its dialogs) match.
namespace AppLocale {
// Sets the default locale and installs the translators once per process; returns the catalogues
// that loaded (empty when the translations are not installed).
QStringList install();
} // namespace AppLocale
