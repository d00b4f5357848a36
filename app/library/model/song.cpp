/*
 * Turns scores into shared Song objects from database rows or service records, writes them back as
 * JSON, and derives the search text of titles. Both readers allocate the object first, fill it,
 * and hand it out only when the required fields were read without error. Row and record differ in
 * what they carry: the search key and file paths come only from a row, the timestamp and deletion
 * flag only from a record.
 */
#include "app/library/model/song.h"

#include "app/core/json_fields.h"

#include <QMetaType>

using Json = nlohmann::ordered_json;

SongPtr Song::fromRow(const ResultRow& row, QString* error)
{
    auto song = SongPtr::create();
    RowFields fields(row);
    song->id = fields.requiredInt("id");
    song->bookId = fields.requiredInt("bookid");
    song->name = fields.requiredText("n");
    song->key = fields.requiredText("key");
    song->no = fields.requiredInt("no");
    song->multiTag = fields.requiredText("mt");
    song->gId = fields.requiredInt("gid");
    song->bId = fields.requiredInt("bid");
    song->fileSize = fields.requiredInt("fs");
    // Checked before the optional columns because none of the reads below can set an error; only
    // the nine columns above can refuse a row.
    if (!fields.ok()) {
        if (error)
            *error = fields.error();
        return {};
    }
    // Only the integer 1 marks an appendix score; 2, a text or null do not.
    const QVariant appendix = row.value(QStringLiteral("a"));
    song->isAddendum = appendix.typeId() == QMetaType::LongLong && appendix.toLongLong() == 1;
    song->remark = fields.optionalText("remark");
    const QVariant strokes = row.value(QStringLiteral("numberofstrokes"));
    // A stroke count that is not stored as an integer reads as 0 instead of failing the row.
    song->numberOfStrokes = strokes.typeId() == QMetaType::LongLong ? strokes.toLongLong() : 0;
    song->firstLetter = fields.optionalText("firstletter", QStringLiteral("*"));
    song->category = fields.optionalText("category");
    // The row's own stamp is not read, so a song loaded this way carries 0, also when toJson()
    // writes it.
    song->timestamp = 0;
    song->isDeleted = false;
    song->imagePath = fields.nullableText("ip");
    song->songPath = fields.nullableText("gp");
    song->accompanimentPath = fields.nullableText("bp");
    song->recordingPath = fields.nullableText("rp");
    // Both tests are needed: the path may be null or an empty text, and neither counts as a
    // recording.
    song->hasRecording = song->recordingPath && !song->recordingPath->isEmpty();
    return song;
}

SongPtr Song::fromJson(const Json& json, QString* error)
{
    if (!json.is_object()) {
        if (error)
            *error = QStringLiteral("a score entry is not a JSON object");
        return {};
    }
    auto song = SongPtr::create();
    JsonFields fields(json);
    song->id = fields.requiredInt("id");
    song->bookId = fields.requiredInt("bookId");
    song->name = fields.requiredText("name");
    song->no = fields.requiredInt("no");
    song->multiTag = fields.requiredText("multiTag");
    song->isAddendum = fields.requiredBool("isAddendum");
    song->gId = fields.requiredInt("gId");
    song->bId = fields.requiredInt("bId");
    song->remark = fields.optionalText("remark");
    song->category = fields.optionalText("category");
    song->numberOfStrokes = fields.optionalInt("numberOfStrokes", 0);
    song->firstLetter = fields.optionalText("firstLetter", QStringLiteral("*"));
    song->fileSize = fields.optionalInt("fileSize", 0);
    song->timestamp = fields.requiredInt("timestamp");
    song->isDeleted = fields.requiredBool("isDeleted");
    if (!fields.ok()) {
        if (error)
            *error = fields.error();
        return {};
    }
    song->key = QString();
    return song;
}

// Writes every key that fromJson() requires, so the output can be read back. The search key, names
// of book and collection, and local paths stay out.
Json Song::toJson() const
{
    Json json = Json::object();
    json["id"] = id;
    json["bookId"] = bookId;
    json["name"] = name.toStdString();
    json["no"] = no;
    json["multiTag"] = multiTag.toStdString();
    json["isAddendum"] = isAddendum;
    json["remark"] = remark.toStdString();
    json["gId"] = gId;
    json["bId"] = bId;
    json["category"] = category.toStdString();
    json["numberOfStrokes"] = numberOfStrokes;
    json["firstLetter"] = firstLetter.toStdString();
    json["fileSize"] = fileSize;
    json["timestamp"] = timestamp;
    json["isDeleted"] = isDeleted;
    return json;
}

// The id is not compared, so records with different ids can still be the same score.
bool Song::isSameScore(const Song& other) const
{
    return bookId == other.bookId && no == other.no && multiTag == other.multiTag &&
           isAddendum == other.isAddendum;
}

QString normaliseSearchWords(const QString& words)
{
    QString result = words;
    result.replace(QStringLiteral("祢"), QStringLiteral("你"));
    result.replace(QStringLiteral("祂"), QStringLiteral("他"));
    return result;
}

QString searchKeyOf(const QString& title)
{
    // Code points, not UTF-16 units, so punctuation beyond the BMP is found too.
    const QList<uint> codePoints = title.toUcs4();
    QList<uint> kept;
    kept.reserve(codePoints.size());
    for (const uint c : codePoints) {
        // Only punctuation goes; spaces and symbols such as "+" stay. "祢,真伟大!" loses two
        // characters here and ends as "你真伟大".
        if (!QChar::isPunct(static_cast<char32_t>(c)))
            kept.append(c);
    }
    // The length is passed because the list has no terminating zero. The cast relies on uint and
    // char32_t both being 32 bits wide.
    return normaliseSearchWords(
        QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size()));
}
