#pragma once

#include "app/songs/model/music.h"

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// A named song list (歌单) on the service, private or public, that other users can follow.
struct SongList
{
    qint64 id = 0;
    QString name;
    // The album singer, shown as "专辑歌手".
    QString singer;
    // Below 1: no cover.
    qint64 imageId = 0;
    QString tag;
    QString description;
    qint64 hitCount = 0;
    qint64 loveCount = 0;
    bool isPrivate = false;
    // The requesting user follows the list.
    bool isFavorite = false;
    QString uploader;
    // The owner.
    QString loginName;
    // Never in JSON.
    QList<Music> songs;

    static std::optional<SongList> fromJson(const nlohmann::ordered_json& json, QString* error);
    // Exactly "id", "name", "singer", "imageId", "description", "isPrivate", "loginName", "tag".
    nlohmann::ordered_json toJson() const;
    // The twelve fields, with no songs.
    SongList copy() const;
};
