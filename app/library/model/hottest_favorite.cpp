/*
 * Reads one feed entry from JSON, keeping three values and refusing the whole entry when a read
 * fails.
 */
#include "app/library/model/hottest_favorite.h"

#include "app/core/json_fields.h"

std::optional<HottestFavorite> HottestFavorite::fromJson(const nlohmann::ordered_json& json, QString* error)
{
    JsonFields fields(json);
    HottestFavorite entry;
    entry.id = fields.requiredInt("id");
    entry.name = fields.requiredText("name");
    // The result is dropped on purpose: the read still records an error, so a bad "no" rejects the
    // entry.
    fields.requiredInt("no");
    fields.requiredText("multiTag");
    fields.requiredBool("isAddendum");
    fields.requiredInt("gId");
    fields.requiredInt("bId");
    entry.bookName = fields.requiredText("bookName");
    fields.requiredInt("markCount");
    if (!fields.ok()) {
        if (error)
            *error = fields.error();
        return std::nullopt;
    }
    return entry;
}
