#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// The reply of GET "/SongWords": a score's words with who typed and who checked them.
struct LyricsTask
{
    QString content;
    QString editor;
    // A null "auditor" reads as "".
    QString auditor;

    static std::optional<LyricsTask> fromJson(const nlohmann::ordered_json& json, QString* error);
};
