/*
 * Reads one recommendation from JSON into a record of five values, or gives the first reading
 * error instead of a record.
 */
#include "app/library/model/recommended_favorite.h"

#include "app/core/json_fields.h"

std::optional<RecommendedFavorite> RecommendedFavorite::fromJson(const nlohmann::ordered_json& json,
                                                                 QString* error)
{
    JsonFields fields(json);
    RecommendedFavorite entry;
    entry.imageId = fields.requiredInt("imageId");
    entry.name = fields.requiredText("name");
    // These reads only check the entry; their values go nowhere, but a failure still makes ok()
    // false.
    fields.requiredInt("no");
    fields.requiredText("multiTag");
    fields.requiredBool("isAddendum");
    fields.requiredInt("gId");
    fields.requiredInt("bId");
    // Read as nullable, unlike its neighbours, and not kept.
    fields.nullableText("loginName");
    entry.bookName = fields.requiredText("bookName");
    entry.referredBy = fields.requiredText("referredBy");
    entry.referredTime = fields.requiredText("referredTime");
    if (!fields.ok()) {
        if (error)
            *error = fields.error();
        return std::nullopt;
    }
    return entry;
}
