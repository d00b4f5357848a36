#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

class QAbstractButton;

// Draws the player's glyphs (the code points PlayController publishes) with the icon font.
namespace PlayerIcons {
QIcon icon(int playerCodePoint, int pixelSize, const QColor& color);
// An icon-only tool button of the player.
QAbstractButton* makeButton(int playerCodePoint, const QString& toolTip, int pixelSize, QWidget* parent,
                            const QColor& color = Qt::white);
void setButtonIcon(QAbstractButton* button, int playerCodePoint, int pixelSize,
                   const QColor& color = Qt::white);
} // namespace PlayerIcons
