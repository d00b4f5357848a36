/*
 * Converts a song list between JSON and its record, and copies one without its songs. Reading goes
 * through JsonFields and is judged once at the end. Writing covers fewer keys: the counts, the
 * favourite mark and the uploader are read but not written.
 */
#include "app/songs/model/song_list.h"

#include "app/core/json_fields.h"

std::optional<SongList> SongList::fromJson(const nlohmann::ordered_json& json, QString* error)
{
    JsonFields fields(json);
    SongList list;
    list.id = fields.requiredInt("id");
    list.name = fields.requiredText("name");
    list.singer = fields.requiredText("singer");
    list.imageId = fields.requiredInt("imageId");
    list.tag = fields.optionalText("tag");
    list.description = fields.requiredText("description");
    list.hitCount = fields.optionalInt("hitCount", 0);
    list.loveCount = fields.optionalInt("loveCount", 0);
    list.isPrivate = fields.optionalBool("isPrivate", false);
    list.isFavorite = fields.optionalBool("isFavorite", false);
    list.uploader = fields.optionalText("uploader");
    list.loginName = fields.requiredText("loginName");
    if (!fields.ok()) {
        if (error)
            *error = fields.error();
        return std::nullopt;
    }
    return list;
}

nlohmann::ordered_json SongList::toJson() const
{
    // An ordered_json keeps the order of insertion, so the keys come out in the order of these
    // assignments.
    nlohmann::ordered_json json;
    json["id"] = id;
    json["name"] = name.toStdString();
    json["singer"] = singer.toStdString();
    json["imageId"] = imageId;
    json["description"] = description.toStdString();
    json["isPrivate"] = isPrivate;
    json["loginName"] = loginName.toStdString();
    json["tag"] = tag.toStdString();
    return json;
}

SongList SongList::copy() const
{
    SongList list = *this;
    // QList shares its data until one side changes, so clearing the copy leaves the songs of the
    // original in place.
    list.songs.clear();
    return list;
}
