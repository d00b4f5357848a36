/*
 * Creates shared SongBook objects from database rows or catalogue records. In both readers id,
 * name and type are read first because the constructor takes them, and the error check comes after
 * the last read, so a book built from bad values is discarded before anyone sees it.
 */
#include "app/library/model/song_book.h"

#include "app/core/json_fields.h"

SongBook::SongBook(qint64 id, const QString& name, qint64 bookType) : id(id), name(name), bookType(bookType)
{
}

SongBookPtr SongBook::fromRow(const ResultRow& row, QString* error)
{
    RowFields fields(row);
    const qint64 id = fields.requiredInt("id");
    const QString name = fields.requiredText("name");
    const qint64 bookType = fields.requiredInt("booktype");
    auto book = SongBookPtr::create(id, name, bookType);
    book->remark = fields.optionalText("remark");
    book->categorys = fields.optionalText("categorys");
    // A null stamp becomes 0, which isCustom() takes as the mark of a custom book.
    book->timestamp = fields.optionalInt("ts", 0);
    book->orderIndex = fields.optionalInt("oid", 99);
    book->modifyTime = fields.optionalInt("mt", 0);
    // Has to follow the optional integers: a text in ts, oid or mt is an error too.
    if (!fields.ok()) {
        if (error)
            *error = fields.error();
        return {};
    }
    return book;
}

SongBookPtr SongBook::fromJson(const nlohmann::ordered_json& json, QString* error)
{
    if (!json.is_object()) {
        if (error)
            *error = QStringLiteral("a book is not a JSON object");
        return {};
    }
    JsonFields fields(json);
    const qint64 id = fields.requiredInt("id");
    const QString name = fields.requiredText("name");
    const qint64 bookType = fields.requiredInt("bookType");
    auto book = SongBookPtr::create(id, name, bookType);
    book->remark = fields.optionalText("remark");
    book->timestamp = fields.optionalInt("timestamp", 0);
    book->orderIndex = fields.optionalInt("orderIndex", 99);
    // No modification time is read from a record, so modifyTime keeps its initial 0.
    book->categorys = fields.optionalText("categorys");
    if (!fields.ok()) {
        if (error)
            *error = fields.error();
        return {};
    }
    return book;
}
