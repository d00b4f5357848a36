#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// One entry of the "动态" feed: a score someone recommended, with who and when.
struct RecommendedFavorite
{
    qint64 imageId = 0;
    QString name;
    QString bookName;
    QString referredBy;
    QString referredTime;

    // Every key the service sends is read with its type; the record keeps five of them.
    static std::optional<RecommendedFavorite> fromJson(const nlohmann::ordered_json& json, QString* error);
};
