#pragma once

#include <QStringView>

// The sub-folders of a book's folder in the data root, one place for every reader and writer.
namespace BookFolderNames {
inline constexpr QStringView kScores = u"歌谱";
inline constexpr QStringView kSongs = u"歌曲";
inline constexpr QStringView kAccompaniments = u"伴奏";
inline constexpr QStringView kRecordings = u"录音";
} // namespace BookFolderNames
