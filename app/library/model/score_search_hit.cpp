/*
 * Reads one search hit from JSON, with all reads done before a single check decides between the
 * hit and the reason for refusing it.
 */
#include "app/library/model/score_search_hit.h"

#include "app/core/json_fields.h"

std::optional<ScoreSearchHit> ScoreSearchHit::fromJson(const nlohmann::ordered_json& json, QString* error)
{
    JsonFields fields(json);
    ScoreSearchHit hit;
    hit.id = fields.requiredInt("id");
    hit.name = fields.requiredText("name");
    hit.bookName = fields.requiredText("bookName");
    hit.no = fields.requiredInt("no");
    hit.multiTag = fields.requiredText("multiTag");
    hit.isAddendum = fields.requiredBool("isAddendum");
    hit.gId = fields.requiredInt("gId");
    hit.bId = fields.requiredInt("bId");
    // A hit with any failed read is dropped whole, and the caller may pass a null error.
    if (!fields.ok()) {
        if (error)
            *error = fields.error();
        return std::nullopt;
    }
    return hit;
}
