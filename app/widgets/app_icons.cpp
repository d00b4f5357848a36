#include "app/widgets/app_icons.h"

#include "app/core/logger.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QtMath>

namespace {
QString g_family;
bool g_tried = false;

const QHash<int, int>& table()
{
    // app code point -> Material Icons code point
    static const QHash<int, int> map = {
        {AppIcons::kAppLogo, 0xE030},   // library_music
        {AppIcons::kMenu, 0xE5D2},      // menu
        {AppIcons::kArrowBack, 0xE5C4}, // arrow_back
        {AppIcons::kClear, 0xE14C},     // clear
    };
    return map;
}
} // namespace

bool AppIcons::ensureLoaded()
{
    if (g_tried)
        return !g_family.isEmpty();
    g_tried = true;
    const QStringList candidates = {
        QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"),
        QStringLiteral("/usr/share/fonts/opentype/material-design-icons-iconfont/MaterialIcons-Regular.otf"),
    };
    for (const QString& path : candidates) {
        if (!QFile::exists(path))
            continue;
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty()) {
            g_family = families.constFirst();
            return true;
        }
    }
    logError(QStringLiteral("AppIcons"), QStringLiteral("the Material Icons font is not installed"));
    return false;
}

QFont AppIcons::font(int pixelSize)
{
    ensureLoaded();
    QFont f(g_family.isEmpty() ? QStringLiteral("Material Icons") : g_family);
    f.setPixelSize(pixelSize);
    return f;
}

QString AppIcons::glyph(int appCodePoint)
{
    const auto it = table().constFind(appCodePoint);
    if (it == table().constEnd())
        return QString();
    return QString(QChar(static_cast<char16_t>(it.value())));
}

QIcon AppIcons::icon(int appCodePoint, int pixelSize, const QColor& color)
{
    const QString text = glyph(appCodePoint);
    if (text.isEmpty() || pixelSize <= 0)
        return QIcon();
    // Drawn at the screen's pixel ratio so the glyph stays sharp on scaled screens.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(qCeil(pixelSize * ratio), qCeil(pixelSize * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font(pixelSize));
    painter.setPen(color);
    painter.drawText(QRectF(0, 0, pixelSize, pixelSize), Qt::AlignCenter, text);
    painter.end();
    return QIcon(pixmap);
}

QList<int> AppIcons::tableCodePoints()
{
    return table().keys();
}
