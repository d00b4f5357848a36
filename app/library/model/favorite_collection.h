#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// A collection (类别) of favourites. -1 "全部" and 0 "待分类" are built in; the user's own
// collections live on the service, with its ids.
struct FavoriteCollection
{
    qint64 id = 0;
    QString name;
    QString remark;
    std::optional<QString> loginName;

    // All four keys must be present; only "loginName" may be null.
    static std::optional<FavoriteCollection> fromJson(const nlohmann::ordered_json& json, QString* error);
    nlohmann::ordered_json toJson() const;
};
