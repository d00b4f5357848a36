#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

class QAbstractButton;
class QWidget;

// One of the shared text styles: a size and a colour, each inherited when not given. Every
// style sets the family "微软雅黑".
struct TextStyle
{
    int pixelSize = 0; // 0 keeps the surrounding size
    std::optional<QRgb> color;

    // The inherited font with the family and, when given, the size of this style.
    QFont font(const QFont& inherited = QFont()) const;
    // Sets the widget's font and, when given, its text colours.
    void applyTo(QWidget* widget) const;
};

// The shared text styles; the base sets only the family "微软雅黑", which falls back to
// Noto Sans CJK SC where it is not installed.
namespace TextStyles {
inline const QString kFamily = QStringLiteral("微软雅黑");
inline constexpr QRgb kWhite = 0xFFFFFFFF;
inline constexpr QRgb kGrey = 0xFF9E9E9E;

inline constexpr TextStyle base{};
inline constexpr TextStyle baseWhite{0, kWhite};
inline constexpr TextStyle white10{10, kWhite};
inline constexpr TextStyle size12{12, std::nullopt};
inline constexpr TextStyle white12{12, kWhite};
inline constexpr TextStyle grey12{12, kGrey};
inline constexpr TextStyle size14{14, std::nullopt};
inline constexpr TextStyle white14{14, kWhite};
inline constexpr TextStyle grey14{14, kGrey};
inline constexpr TextStyle size16{16, std::nullopt};
inline constexpr TextStyle white16{16, kWhite};
inline constexpr TextStyle size20{20, std::nullopt};
inline constexpr TextStyle white20{20, kWhite};

void installFontFallback();
QFont font(int pixelSize = 0, bool bold = false);

// The bar buttons of panels and the label buttons: no minimum size, padding 4, square corners
// without a border, white text of size 16.
QString barButtonStyleSheet();
void applyBarButtonStyle(QAbstractButton* button);
} // namespace TextStyles
