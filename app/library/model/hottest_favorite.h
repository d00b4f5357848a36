#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// One entry of the "热门" feed: a score that many users keep as a favourite.
struct HottestFavorite
{
    qint64 id = 0;
    QString name;
    QString bookName;

    // Every key the service sends is read with its type; the record keeps three of them.
    static std::optional<HottestFavorite> fromJson(const nlohmann::ordered_json& json, QString* error);
};
