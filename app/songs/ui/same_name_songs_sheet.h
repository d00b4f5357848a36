#pragma once

#include "app/library/model/song.h"

#include <QList>
#include <functional>

class BottomSheetPanel;
class PlayController;
class QWidget;

// The pop-up "同名歌曲": one radio row per score of the same title that has a song, and the
// actions "播放" (that song for the score on screen) and "复制" (its file into this book).
namespace SameNameSongsSheet {
// Answers null, opening nothing, when no row has a song. onSelect keeps the screen's chosen
// row; it is told 0 on opening.
BottomSheetPanel* open(PlayController* player, const SongPtr& current, const QList<SongPtr>& sameKeyEntries,
                       std::function<void(int)> onSelect, QWidget* context = nullptr);
// "《" + book + "》 第" + number + "首".
QString rowLabel(const Song& row);
} // namespace SameNameSongsSheet
