/*
 * Converts a followed-book record from JSON and back, with JsonFields collecting the reading
 * errors and both directions using the same five keys.
 */
#include "app/library/model/followed_book.h"

#include "app/core/json_fields.h"

std::optional<FollowedBook> FollowedBook::fromJson(const nlohmann::ordered_json& json, QString* error)
{
    JsonFields fields(json);
    FollowedBook book;
    book.bookId = fields.requiredInt("bookId");
    book.isMarked = fields.requiredBool("isMarked");
    book.customOrder = fields.requiredInt("customOrder");
    book.timestamp = fields.requiredInt("timestamp");
    book.loginName = fields.optionalText("loginName");
    // One check covers all five reads, so a partly filled book is never returned.
    if (!fields.ok()) {
        if (error)
            *error = fields.error();
        return std::nullopt;
    }
    return book;
}

nlohmann::ordered_json FollowedBook::toJson() const
{
    nlohmann::ordered_json json;
    json["bookId"] = bookId;
    json["isMarked"] = isMarked;
    json["customOrder"] = customOrder;
    json["timestamp"] = timestamp;
    // Written as text even when empty, so a missing login name goes out as "" and not as null.
    json["loginName"] = loginName.toStdString();
    return json;
}
