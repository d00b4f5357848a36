#include "app/songs/ui/player_icons.h"

#include "app/widgets/app_icons.h"
#include "app/songs/play_controller.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QtMath>

namespace {
// The download glyphs of the app's own font have no code point of their own in Material Icons.
int materialCodePoint(int playerCodePoint)
{
    switch (playerCodePoint) {
    case PlayController::kIconDownloading:
        return 0xE2C4; // file_download
    case PlayController::kIconDownloadFailed:
        return 0xE000; // error
    default:
        return playerCodePoint;
    }
}
} // namespace

QIcon PlayerIcons::icon(int playerCodePoint, int pixelSize, const QColor& color)
{
    if (playerCodePoint <= 0 || pixelSize <= 0)
        return QIcon();
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(qCeil(pixelSize * ratio), qCeil(pixelSize * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(AppIcons::font(pixelSize));
    painter.setPen(color);
    painter.drawText(QRectF(0, 0, pixelSize, pixelSize), Qt::AlignCenter,
                     QString(QChar(static_cast<char16_t>(materialCodePoint(playerCodePoint)))));
    painter.end();
    return QIcon(pixmap);
}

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
    button->setIcon(icon(playerCodePoint, pixelSize, color));
    button->setIconSize(QSize(pixelSize, pixelSize));
    button->setProperty("playerGlyph", playerCodePoint);
}
