/*
 * Reads one audio item from JSON through a JsonFields reader. The fields are read in a row and the
 * reader is asked once at the end, so one bad field costs the whole record and the caller gets
 * nullopt with the reader's error text.
 */
#include "app/songs/model/music.h"

#include "app/core/json_fields.h"

std::optional<Music> Music::fromJson(const nlohmann::ordered_json& json, QString* error)
{
    JsonFields fields(json);
    Music music;
    music.musicId = fields.requiredInt("musicId");
    music.imageId = fields.requiredInt("imageId");
    music.bookId = fields.requiredInt("bookId");
    music.name = fields.requiredText("name");
    fields.requiredText("musicName");
    music.type = static_cast<int>(fields.optionalInt("type", kTypeSong));
    music.singer = fields.requiredText("singer");
    music.zan = fields.requiredText("zan");
    music.referredBy = fields.optionalNullableText("referredBy");
    music.referredTime = fields.optionalNullableText("referredTime");
    music.songListId = fields.optionalInt("songListId", 0);
    music.no = fields.optionalInt("no", 0);
    music.isAddendum = fields.optionalBool("isAddendum", false);
    // An item that does not tell its state counts as released.
    music.state = static_cast<int>(fields.optionalInt("state", 1));
    music.size = fields.optionalInt("size", 0);
    music.isFavorite = fields.optionalBool("isFavorite", false);
    music.isZan = fields.optionalBool("isZan", false);
    if (!fields.ok()) {
        if (error)
            *error = fields.error();
        return std::nullopt;
    }
    return music;
}
