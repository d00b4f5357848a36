#pragma once

#include "app/core/enums.h"

// The value sets of the library's records.
namespace LibraryEnums {
Q_NAMESPACE

enum class FavoriteChange
{
    add,
    refresh,
    remove
};
Q_ENUM_NS(FavoriteChange)
} // namespace LibraryEnums

using LibraryEnums::FavoriteChange;

template <> constexpr const char* enumTypeName<FavoriteChange>()
{
    return "FavoriteEventType";
}
