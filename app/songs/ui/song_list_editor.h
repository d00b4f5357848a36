#pragma once

#include "app/songs/model/song_list.h"

#include <functional>
#include <optional>

class BottomSheetPanel;
class QWidget;
class SongListController;

// The sheet "新建歌单" (no list) or "修改歌单" (a list) over the context; saved gets the list
// the service stored, and the sheet closes then.
BottomSheetPanel* openSongListEditor(SongListController* controller, QWidget* context,
                                     std::optional<SongList> list,
                                     std::function<void(const SongList&)> saved);
