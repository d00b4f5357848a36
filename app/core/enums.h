#pragma once

#include <QMetaEnum>
#include <QObject>
#include <QString>

// The value sets that cross rooms. Each renders as text as its type name, a point and the
// member ("NotifyType.contextOk").
namespace AppEnums {
Q_NAMESPACE

enum class AppNotice { contextOk, onlineConfigChanged, refreshImage, themeChanged, updateCatalogue };
Q_ENUM_NS(AppNotice)
enum class FavoriteChange { add, refresh, remove };
Q_ENUM_NS(FavoriteChange)
enum class PanelKind { words, wordsEdit };
Q_ENUM_NS(PanelKind)
enum class PanelRequestKind { book };
Q_ENUM_NS(PanelRequestKind)
enum class PanelRequestAction { open, close };
Q_ENUM_NS(PanelRequestAction)
enum class PlayEventState { downloading, failed, playing, stopped };
Q_ENUM_NS(PlayEventState)
enum class PlayState { completed, paused, playing, stopped };
Q_ENUM_NS(PlayState)
enum class PlaySource { audioUpload, cloud, favoriteImage, lrcEdit, main, share, song };
Q_ENUM_NS(PlaySource)
enum class ScoreRowMode { book, category };
Q_ENUM_NS(ScoreRowMode)
enum class SongListTab { current, recent, recommended, hottest, record };
Q_ENUM_NS(SongListTab)
enum class ValueEventName { audioPlayPosition };
Q_ENUM_NS(ValueEventName)
enum class CodeScene { binding, resetPassword, unbinding };
Q_ENUM_NS(CodeScene)
enum class HttpMethod { get, post };
Q_ENUM_NS(HttpMethod)
} // namespace AppEnums

using AppEnums::AppNotice;
using AppEnums::CodeScene;
using AppEnums::FavoriteChange;
using AppEnums::HttpMethod;
using AppEnums::PanelKind;
using AppEnums::PanelRequestAction;
using AppEnums::PanelRequestKind;
using AppEnums::PlayEventState;
using AppEnums::PlaySource;
using AppEnums::PlayState;
using AppEnums::ScoreRowMode;
using AppEnums::SongListTab;
using AppEnums::ValueEventName;

// The type name each value set bears in its text form.
template <class E> constexpr const char* enumTypeName();
template <> constexpr const char* enumTypeName<AppNotice>() { return "NotifyType"; }
template <> constexpr const char* enumTypeName<FavoriteChange>() { return "FavoriteEventType"; }
template <> constexpr const char* enumTypeName<PanelKind>() { return "SidebarType"; }
template <> constexpr const char* enumTypeName<PanelRequestKind>() { return "CIAType"; }
template <> constexpr const char* enumTypeName<PanelRequestAction>() { return "ActionType"; }
template <> constexpr const char* enumTypeName<PlayEventState>() { return "MediaStatus"; }
template <> constexpr const char* enumTypeName<PlayState>() { return "MediaState"; }
template <> constexpr const char* enumTypeName<PlaySource>() { return "OriginType"; }
template <> constexpr const char* enumTypeName<ScoreRowMode>() { return "SongItemDisplayType"; }
template <> constexpr const char* enumTypeName<SongListTab>() { return "MusicItemDisplayType"; }
template <> constexpr const char* enumTypeName<ValueEventName>() { return "ValueName"; }
template <> constexpr const char* enumTypeName<CodeScene>() { return "Scene"; }
template <> constexpr const char* enumTypeName<HttpMethod>() { return "HttpMethod"; }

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
