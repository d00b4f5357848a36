/*
 * Declares the enums the player and the song pages share, registers them with Qt's meta-object
 * system and lifts their names to global scope. The enumTypeName specialisations give each enum a
 * text name that differs from its C++ name, so the two can change independently.
 */
#pragma once

#include "app/core/enums.h"

// The value sets of the player and the song pages.
namespace SongEnums {
// Q_ENUM_NS works only inside a namespace that carries this macro.
Q_NAMESPACE

enum class PanelKind
{
    words,
    wordsEdit
};
Q_ENUM_NS(PanelKind)
enum class PlayEventState
{
    downloading,
    failed,
    playing,
    stopped
};
Q_ENUM_NS(PlayEventState)
enum class PlayState
{
    completed,
    paused,
    playing,
    stopped
};
Q_ENUM_NS(PlayState)
enum class SongListTab
{
    current,
    recent,
    recommended,
    hottest,
    record
};
Q_ENUM_NS(SongListTab)
enum class ValueEventName
{
    audioPlayPosition
};
Q_ENUM_NS(ValueEventName)
} // namespace SongEnums

using SongEnums::PanelKind;
using SongEnums::PlayEventState;
using SongEnums::PlayState;
using SongEnums::SongListTab;
using SongEnums::ValueEventName;

template <> constexpr const char* enumTypeName<PanelKind>()
{
    return "SidebarType";
}
template <> constexpr const char* enumTypeName<PlayEventState>()
{
    return "MediaStatus";
}
template <> constexpr const char* enumTypeName<PlayState>()
{
    return "MediaState";
}
template <> constexpr const char* enumTypeName<SongListTab>()
{
    return "MusicItemDisplayType";
}
template <> constexpr const char* enumTypeName<ValueEventName>()
{
    return "ValueName";
}
