#pragma once

#include <QSharedPointer>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

struct Song;
using SongPtr = QSharedPointer<Song>;

// One song of an LRC task list; its score is attached after reading.
struct LrcTaskItem
{
    qint64 musicId = 0;
    qint64 imageId = 0;
    QString singer;
    qint64 size = 0;
    SongPtr score;

    // "musicId", "imageId", "type", "singer" and "size" are required with their JSON types.
    static std::optional<LrcTaskItem> fromJson(const nlohmann::ordered_json& json, QString* error);
};
