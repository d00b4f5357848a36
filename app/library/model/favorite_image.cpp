/*
 * Builds a favourite from a database row or from JSON, and writes it back as JSON. The row path is
 * lenient and turns unusable integers into 0, except for the collection, while the JSON path
 * rejects the whole object when a field fails.
 */
#include "app/library/model/favorite_image.h"

#include "app/core/json_fields.h"

#include <QMetaType>

namespace {
qint64 rowInteger(const ResultRow& row, const char* column)
{
    // Tests the stored type instead of converting: NULL gives 0, and so does the text "12".
    const QVariant value = row.value(QLatin1String(column));
    return value.typeId() == QMetaType::LongLong ? value.toLongLong() : 0;
}
} // namespace

std::optional<FavoriteImage> FavoriteImage::fromRow(const ResultRow& row, QString* error)
{
    const QVariant collection = row.value(QStringLiteral("CollectionId"));
    // Strict, unlike the other columns: 0 is a real collection, so falling back to it would
    // silently file the favourite as unsorted.
    if (collection.typeId() != QMetaType::LongLong) {
        if (error)
            *error = QStringLiteral("column CollectionId is not an integer");
        return std::nullopt;
    }
    FavoriteImage favorite;
    favorite.id = rowInteger(row, "id");
    favorite.imageId = rowInteger(row, "ImageId");
    const QVariant code = row.value(QStringLiteral("ImageCode"));
    favorite.imageCode = code.isNull() ? QString() : code.toString();
    favorite.collectionId = collection.toLongLong();
    // Only exactly 1 means deleted; NULL, 0 or 2 leave the favourite active.
    favorite.isDeleted = rowInteger(row, "IsDeleted") == 1;
    favorite.localTimestamp = rowInteger(row, "lt");
    favorite.uploadTimestamp = rowInteger(row, "ut");
    // loginName is not read from the row and keeps its default.
    return favorite;
}

std::optional<FavoriteImage> FavoriteImage::fromJson(const nlohmann::ordered_json& json, QString* error)
{
    JsonFields fields(json);
    FavoriteImage favorite;
    favorite.id = fields.requiredInt("id");
    favorite.imageId = fields.requiredInt("imageId");
    favorite.imageCode = fields.optionalNullableText("imageCode");
    favorite.collectionId = fields.requiredInt("collectionId");
    favorite.isDeleted = fields.requiredBool("isDeleted");
    favorite.localTimestamp = fields.requiredInt("localTimestamp");
    favorite.uploadTimestamp = fields.requiredInt("uploadTimestamp");
    favorite.loginName = fields.optionalNullableText("loginName");
    // One check covers all the reads above; the text goes out only if the caller gave a pointer.
    if (!fields.ok()) {
        if (error)
            *error = fields.error();
        return std::nullopt;
    }
    return favorite;
}

nlohmann::ordered_json FavoriteImage::toJson() const
{
    nlohmann::ordered_json json;
    json["id"] = id;
    json["imageId"] = imageId;
    // Uses the camel-case keys that fromJson reads, not the column names of fromRow such as "lt"
    // and "ut".
    json["imageCode"] = JsonFields::json(imageCode);
    json["collectionId"] = collectionId;
    json["isDeleted"] = isDeleted;
    json["localTimestamp"] = localTimestamp;
    json["uploadTimestamp"] = uploadTimestamp;
    json["loginName"] = JsonFields::json(loginName);
    return json;
}
