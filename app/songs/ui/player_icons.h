#pragma once

#include <QColor>
#include <QString>

class QAbstractButton;
class QWidget;

// The player's icon-only buttons, drawing the code points PlayController publishes.
namespace PlayerIcons {
// An icon-only tool button of the player.
QAbstractButton* makeButton(int playerCodePoint, const QString& toolTip, int pixelSize, QWidget* parent,
                            const QColor& color = Qt::white);
void setButtonIcon(QAbstractButton* button, int playerCodePoint, int pixelSize,
                   const QColor& color = Qt::white);
} // namespace PlayerIcons
