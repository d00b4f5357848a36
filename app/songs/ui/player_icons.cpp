/*
 * Makes the player's flat icon buttons and changes their icons later; makeButton() sets the first
 * icon through setButtonIcon(), so both cases follow one path.
 */
#include "app/songs/ui/player_icons.h"

#include "app/widgets/app_icons.h"

#include <QToolButton>

QAbstractButton* PlayerIcons::makeButton(int playerCodePoint, const QString& toolTip, int pixelSize,
                                         QWidget* parent, const QColor& color)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolTip(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    setButtonIcon(button, playerCodePoint, pixelSize, color);
    return button;
}

void PlayerIcons::setButtonIcon(QAbstractButton* button, int playerCodePoint, int pixelSize,
                                const QColor& color)
{
    button->setIcon(AppIcons::icon(playerCodePoint, pixelSize, color));
    button->setIconSize(QSize(pixelSize, pixelSize));
    // Keeps the code point readable from the button, as a QIcon cannot tell which glyph it was
    // drawn from.
    button->setProperty("playerGlyph", playerCodePoint);
}
