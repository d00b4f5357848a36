/*
 * Converts a collection to and from JSON, with the same four keys in both directions.
 */
#include "app/library/model/favorite_collection.h"

#include "app/core/json_fields.h"

std::optional<FavoriteCollection> FavoriteCollection::fromJson(const nlohmann::ordered_json& json,
                                                               QString* error)
{
    JsonFields fields(json);
    FavoriteCollection collection;
    collection.id = fields.requiredInt("id");
    collection.name = fields.requiredText("name");
    collection.remark = fields.requiredText("remark");
    collection.loginName = fields.nullableText("loginName");
    // Tested once after all the reads, so a partly filled collection never leaves this function.
    // The caller may pass a null error pointer.
    if (!fields.ok()) {
        if (error)
            *error = fields.error();
        return std::nullopt;
    }
    return collection;
}

nlohmann::ordered_json FavoriteCollection::toJson() const
{
    nlohmann::ordered_json json;
    json["id"] = id;
    json["name"] = name.toStdString();
    json["remark"] = remark.toStdString();
    // The key is written even without a login name, because fromJson expects it.
    json["loginName"] = JsonFields::json(loginName);
    return json;
}
