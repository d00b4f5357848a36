#pragma once

#include "app/core/enums.h"

// The value sets of the score screen.
namespace ViewerEnums {
Q_NAMESPACE

enum class ScoreRowMode
{
    book,
    category
};
Q_ENUM_NS(ScoreRowMode)
} // namespace ViewerEnums

using ViewerEnums::ScoreRowMode;

template <> constexpr const char* enumTypeName<ScoreRowMode>()
{
    return "SongItemDisplayType";
}
