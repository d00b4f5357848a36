/*
 * Turns the app's icon code points into text for the Material Icons font. glyph asks the shared
 * table of AppIcons first and falls back on the table here; font hands out the same font as
 * AppIcons, so results from either table are drawn alike.
 */
#include "app/widgets/icon_glyphs.h"

#include "app/widgets/app_icons.h"

#include <QHash>

namespace {
// Apart from kMenu and kBack, the keys listed here are also in the shared table with the same
// values. The shared table wins, so changing such an entry here alone has no effect. The map is
// built on the first call and reused by later ones.
const QHash<int, int>& table()
{
    // app code point -> Material Icons code point
    static const QHash<int, int> map = {
        {IconGlyphs::kMenu, 0xE5D2},              // menu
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
        {IconGlyphs::kBack, 0xE5C4},              // arrow_back
        {IconGlyphs::kBackspace, 0xE14A},         // backspace
    };
    return map;
}
} // namespace

QString IconGlyphs::glyph(int appCodePoint)
{
    const QString shared = AppIcons::glyph(appCodePoint);
    if (!shared.isEmpty())
        return shared;
    const auto it = table().constFind(appCodePoint);
    if (it == table().constEnd())
        return QString();
    // One QChar holds 16 bits, which is enough for the values listed above: 0xE8B6 becomes a
    // single character. A larger value would be cut off by the cast.
    return QString(QChar(static_cast<char16_t>(it.value())));
}

QFont IconGlyphs::font(int pixelSize)
{
    return AppIcons::font(pixelSize);
}
