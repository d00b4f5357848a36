#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// The reply of "/lrc": a song's LRC text with who edited and who checked it.
struct LyricInfo
{
    qint64 musicId = 0;
    // 0 a song, anything else an accompaniment.
    int musicType = 0;
    QString content;
    QString editor;
    QString auditor;

    // All eight keys must be present with their JSON types; "imageId", "editorAccount" and
    // "auditorAccount" are checked but not kept.
    static std::optional<LyricInfo> fromJson(const nlohmann::ordered_json& json, QString* error);
};
