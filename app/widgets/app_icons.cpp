#include "app/widgets/app_icons.h"

#include "app/widgets/icon_glyphs.h"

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

        // The main page, the score screen and their panels.
        {IconGlyphs::kDropDown, 0xE5C5},          // arrow_drop_down
        {IconGlyphs::kPrevious, 0xE5CB},          // chevron_left
        {IconGlyphs::kNext, 0xE5CC},              // chevron_right
        {IconGlyphs::kLyrics, 0xE8D2},            // subject
        {IconGlyphs::kSongMode, 0xE029},          // mic
        {IconGlyphs::kAccompanimentMode, 0xE405}, // music_note
        {IconGlyphs::kSearch, 0xE8B6},            // search
        {IconGlyphs::kCatalogue, 0xE8DE},         // toc
        {IconGlyphs::kSameName, 0xE02F},          // library_books
        {IconGlyphs::kHistory, 0xE889},           // history
        {IconGlyphs::kFavorite, 0xE838},          // star
        {IconGlyphs::kSongs, 0xE310},             // headset
        {IconGlyphs::kPause, 0xE034},             // pause
        {IconGlyphs::kPlay, 0xE037},              // play_arrow
        {IconGlyphs::kSleepTimer, 0xE425},        // timer
        {IconGlyphs::kSettings, 0xE8B8},          // settings
        {IconGlyphs::kDescription, 0xE88F},       // info_outline
        {IconGlyphs::kFitWidth, 0xE8D4},          // swap_horiz
        {IconGlyphs::kWholePage, 0xE3C2},         // crop_free
        {IconGlyphs::kRecord, 0xE029},            // mic
        {IconGlyphs::kRefresh, 0xE5D5},           // refresh
        {IconGlyphs::kDelete, 0xE872},            // delete
        {IconGlyphs::kShare, 0xE80D},             // share
        {IconGlyphs::kPrint, 0xE8AD},             // print
        {IconGlyphs::kPlaceholder, 0xE3AD},       // broken_image
        {IconGlyphs::kStopRecording, 0xE047},     // stop
        {IconGlyphs::kBackspace, 0xE14A},         // backspace
        {IconGlyphs::kFollow, 0xE87D},            // favorite
        {IconGlyphs::kFolder, 0xE2C7},            // folder
        {IconGlyphs::kFile, 0xE24D},              // insert_drive_file

        // The player's glyphs: Material code points, but for its two download marks.
        {0xE037, 0xE037}, // play_arrow
        {0xE034, 0xE034}, // pause
        {0xE040, 0xE040}, // repeat: in order
        {0xE041, 0xE041}, // repeat_one
        {0xE043, 0xE043}, // shuffle
        {0xE044, 0xE044}, // skip_next
        {0xE045, 0xE045}, // skip_previous
        {0xE03B, 0xE03B}, // playlist_add
        {0xE065, 0xE065}, // playlist_add_check
        {0xE856, 0xE856}, // alarm_add: stamp a lyric line
        {0xE857, 0xE857}, // alarm_off: remove a stamp
        {0xE88A, 0xE88A}, // home: back to the score page
        {0xE236, 0xE236}, // format_align_left
        {0xE234, 0xE234}, // format_align_center
        {0xE237, 0xE237}, // format_align_right
        {0xE8FF, 0xE8FF}, // zoom_in
        {0xE900, 0xE900}, // zoom_out
        {0xE14D, 0xE14D}, // content_copy
        {0xE05F, 0xE05F}, // queue_music
        {0xE5CD, 0xE5CD}, // close
        {0xE5D4, 0xE5D4}, // more_vert
        {0xE872, 0xE872}, // delete
        {0xE88E, 0xE88E}, // info: the upload pages' notices
        {0xE5D5, 0xE5D5}, // refresh: reload the uploads
        {0xE9F3, 0xE9F3}, // thumb_up_off_alt (not yet liked)
        {0xE8DC, 0xE8DC}, // thumb_up (liked)
        {0xE87D, 0xE87D}, // favorite: a followed song list
        {0xE87E, 0xE87E}, // favorite_border: a list not followed
        {0xE834, 0xE834}, // check_box: select songs
        {0xE3F4, 0xE3F4}, // image: the cover button
        {60639, 0xE2C4},  // file_download: downloading
        {60638, 0xE000},  // error: the download failed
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
