#pragma once

#include <QMetaEnum>
#include <QObject>
#include <QString>

// The value sets that cross rooms; a set that one room alone uses sits in that room's records.
// Each renders as text as its type name, a point and the member ("NotifyType.contextOk").
namespace AppEnums {
Q_NAMESPACE

enum class AppNotice
{
    contextOk,
    onlineConfigChanged,
    refreshImage,
    themeChanged,
    updateCatalogue
};
Q_ENUM_NS(AppNotice)
enum class PanelRequestKind
{
    book
};
Q_ENUM_NS(PanelRequestKind)
enum class PanelRequestAction
{
    open,
    close
};
Q_ENUM_NS(PanelRequestAction)
enum class PlaySource
{
    audioUpload,
    cloud,
    favoriteImage,
    lrcEdit,
    main,
    share,
    song
};
Q_ENUM_NS(PlaySource)
} // namespace AppEnums

using AppEnums::AppNotice;
using AppEnums::PanelRequestAction;
using AppEnums::PanelRequestKind;
using AppEnums::PlaySource;

// The type name each value set bears in its text form.
template <class E> constexpr const char* enumTypeName();
template <> constexpr const char* enumTypeName<AppNotice>()
{
    return "NotifyType";
}
template <> constexpr const char* enumTypeName<PanelRequestKind>()
{
    return "CIAType";
}
template <> constexpr const char* enumTypeName<PanelRequestAction>()
{
    return "ActionType";
}
template <> constexpr const char* enumTypeName<PlaySource>()
{
    return "OriginType";
}

template <class E> QString enumMemberName(E value)
{
    return QString::fromLatin1(QMetaEnum::fromType<E>().valueToKey(static_cast<int>(value)));
}

template <class E> QString enumText(E value)
{
    return QString::fromLatin1(enumTypeName<E>()) + QLatin1Char('.') + enumMemberName(value);
}

// The notice event of the bus.
struct AppNoticeEvent
{
    AppNotice notice;
};
