#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// One hit of the online lyric search ("/image/search").
struct ScoreSearchHit
{
    qint64 id = 0;
    QString name;
    QString bookName;
    qint64 no = 0;
    QString multiTag;
    bool isAddendum = false;
    qint64 gId = 0;
    qint64 bId = 0;

    // All eight keys are required.
    static std::optional<ScoreSearchHit> fromJson(const nlohmann::ordered_json& json, QString* error);
};
