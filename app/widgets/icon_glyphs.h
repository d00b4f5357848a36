#pragma once

// The names of the glyphs of the main page, the score screen and their panels: the app's own
// code points, drawn through the one table of AppIcons.
namespace IconGlyphs {
inline constexpr int kMenu = 0xE5D2;
inline constexpr int kDropDown = 0xE6CE;
inline constexpr int kPrevious = 0xE633;
inline constexpr int kNext = 0xE634;
inline constexpr int kLyrics = 0xE6AD;
inline constexpr int kSongMode = 0xE6AB;
inline constexpr int kAccompanimentMode = 0xE6AC;
inline constexpr int kSearch = 0xE683;
inline constexpr int kCatalogue = 0xE65E;
inline constexpr int kSameName = 0xE876;
inline constexpr int kHistory = 0xE6B0;
inline constexpr int kFavorite = 0xE6AF;
inline constexpr int kSongs = 0xE674;
inline constexpr int kPause = 0xECDC;
inline constexpr int kPlay = 0xECDD;
inline constexpr int kSleepTimer = 0xE815;
inline constexpr int kSettings = 0xE673;
inline constexpr int kDescription = 0xE677;
inline constexpr int kFitWidth = 0xE63E;
inline constexpr int kWholePage = 0xE6B3;
inline constexpr int kRecord = 0xE629;
inline constexpr int kRefresh = 0xE63C;
inline constexpr int kDelete = 0xE60E;
inline constexpr int kShare = 0xE8E2;
inline constexpr int kPrint = 0xE735;
inline constexpr int kPlaceholder = 0xE80D;
inline constexpr int kStopRecording = 0xE821;
inline constexpr int kBack = 0xE5C4;
inline constexpr int kBackspace = 0xE14A;
inline constexpr int kFollow = 0xE694;
inline constexpr int kThumbUp = 0xE9F3;
// The file lists of the backup and LAN transfer pages draw Material glyphs of their own.
inline constexpr int kFolder = 0xE2C7;
inline constexpr int kFile = 0xE24D;
} // namespace IconGlyphs
