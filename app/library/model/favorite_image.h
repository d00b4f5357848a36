#pragma once

#include "app/library/model/result_row.h"
#include "app/library/model/song_book.h"

#include <QString>
#include <QWeakPointer>
#include <nlohmann/json.hpp>
#include <optional>

// A favourite score in a collection, as table FavoriteImage of "personal.db" and the
// service's favourite endpoints hold it. The display fields are filled by the list loaders.
struct FavoriteImage
{
    qint64 id = 0;
    qint64 imageId = 0;
    std::optional<QString> imageCode;
    qint64 collectionId = 0;
    bool isDeleted = false;
    qint64 localTimestamp = 0;
    qint64 uploadTimestamp = 0;
    std::optional<QString> loginName;

    QString name;
    qint64 no = 0;
    QString multiTag;
    bool isAddendum = false;
    qint64 gId = 0;
    qint64 bId = 0;
    QString bookName;
    // The book of that name in the book list; not owned.
    QWeakPointer<SongBook> book;

    // id, ImageId, lt and ut read as integers (0 when absent), ImageCode as text ("" when
    // absent or NULL); CollectionId must be there. Fails with the reason otherwise.
    static std::optional<FavoriteImage> fromRow(const ResultRow& row, QString* error);
    // The eight keys; only "imageCode" and "loginName" may be null or absent.
    static std::optional<FavoriteImage> fromJson(const nlohmann::ordered_json& json, QString* error);
    nlohmann::ordered_json toJson() const;
};
