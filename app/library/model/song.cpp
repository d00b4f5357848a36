#include "app/library/model/song.h"

#include <QMetaType>

namespace {
using Json = nlohmann::ordered_json;

QString typeNameOf(const QVariant& value)
{
    return value.isNull() ? QStringLiteral("null") : QString::fromLatin1(value.typeName());
}

bool readInteger(const ResultRow& row, const char* column, qint64& out, QString* error)
{
    const QVariant value = row.value(QLatin1String(column));
    if (value.typeId() != QMetaType::LongLong) {
        if (error)
            *error = QStringLiteral("column %1 holds %2, not an integer")
                         .arg(QLatin1String(column), typeNameOf(value));
        return false;
    }
    out = value.toLongLong();
    return true;
}

bool readText(const ResultRow& row, const char* column, QString& out, QString* error)
{
    const QVariant value = row.value(QLatin1String(column));
    if (value.typeId() != QMetaType::QString) {
        if (error)
            *error = QStringLiteral("column %1 holds %2, not a text")
                         .arg(QLatin1String(column), typeNameOf(value));
        return false;
    }
    out = value.toString();
    return true;
}

// Columns that may be null take their default; any value that is there is read as it converts.
QString optionalText(const ResultRow& row, const char* column, const QString& fallback)
{
    const QVariant value = row.value(QLatin1String(column));
    return value.isNull() ? fallback : value.toString();
}

std::optional<QString> optionalPath(const ResultRow& row, const char* column)
{
    const QVariant value = row.value(QLatin1String(column));
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

bool jsonInteger(const Json& json, const char* key, qint64& out, QString* error, bool required,
                 qint64 fallback = 0)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) {
        if (required)
            return fail(error, QStringLiteral("missing key ") + QLatin1String(key));
        out = fallback;
        return true;
    }
    if (!it->is_number_integer())
        return fail(error, QStringLiteral("key %1 is not an integer").arg(QLatin1String(key)));
    out = it->get<qint64>();
    return true;
}

bool jsonText(const Json& json, const char* key, QString& out, QString* error, bool required,
              const QString& fallback = QString())
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) {
        if (required)
            return fail(error, QStringLiteral("missing key ") + QLatin1String(key));
        out = fallback;
        return true;
    }
    if (!it->is_string())
        return fail(error, QStringLiteral("key %1 is not a text").arg(QLatin1String(key)));
    out = QString::fromStdString(it->get<std::string>());
    return true;
}

bool jsonTruth(const Json& json, const char* key, bool& out, QString* error)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return fail(error, QStringLiteral("missing key ") + QLatin1String(key));
    if (!it->is_boolean())
        return fail(error, QStringLiteral("key %1 is not a truth value").arg(QLatin1String(key)));
    out = it->get<bool>();
    return true;
}
} // namespace

SongPtr Song::fromRow(const ResultRow& row, QString* error)
{
    auto song = SongPtr::create();
    if (!readInteger(row, "id", song->id, error) || !readInteger(row, "bookid", song->bookId, error) ||
        !readText(row, "n", song->name, error) || !readText(row, "key", song->key, error) ||
        !readInteger(row, "no", song->no, error) || !readText(row, "mt", song->multiTag, error) ||
        !readInteger(row, "gid", song->gId, error) || !readInteger(row, "bid", song->bId, error) ||
        !readInteger(row, "fs", song->fileSize, error))
        return {};
    // Only the integer 1 marks an appendix score; 2, a text or null do not.
    const QVariant appendix = row.value(QStringLiteral("a"));
    song->isAddendum = appendix.typeId() == QMetaType::LongLong && appendix.toLongLong() == 1;
    song->remark = optionalText(row, "remark", QString());
    const QVariant strokes = row.value(QStringLiteral("numberofstrokes"));
    song->numberOfStrokes = strokes.typeId() == QMetaType::LongLong ? strokes.toLongLong() : 0;
    song->firstLetter = optionalText(row, "firstletter", QStringLiteral("*"));
    song->category = optionalText(row, "category", QString());
    song->timestamp = 0;
    song->isDeleted = false;
    song->imagePath = optionalPath(row, "ip");
    song->songPath = optionalPath(row, "gp");
    song->accompanimentPath = optionalPath(row, "bp");
    song->recordingPath = optionalPath(row, "rp");
    song->hasRecording = song->recordingPath && !song->recordingPath->isEmpty();
    return song;
}

SongPtr Song::fromJson(const Json& json, QString* error)
{
    if (!json.is_object()) {
        fail(error, QStringLiteral("a score entry is not a JSON object"));
        return {};
    }
    auto song = SongPtr::create();
    if (!jsonInteger(json, "id", song->id, error, true) ||
        !jsonInteger(json, "bookId", song->bookId, error, true) ||
        !jsonText(json, "name", song->name, error, true) || !jsonInteger(json, "no", song->no, error, true) ||
        !jsonText(json, "multiTag", song->multiTag, error, true) ||
        !jsonTruth(json, "isAddendum", song->isAddendum, error) ||
        !jsonInteger(json, "gId", song->gId, error, true) ||
        !jsonInteger(json, "bId", song->bId, error, true) ||
        !jsonText(json, "remark", song->remark, error, false) ||
        !jsonText(json, "category", song->category, error, false) ||
        !jsonInteger(json, "numberOfStrokes", song->numberOfStrokes, error, false) ||
        !jsonText(json, "firstLetter", song->firstLetter, error, false, QStringLiteral("*")) ||
        !jsonInteger(json, "fileSize", song->fileSize, error, false) ||
        !jsonInteger(json, "timestamp", song->timestamp, error, true) ||
        !jsonTruth(json, "isDeleted", song->isDeleted, error))
        return {};
    song->key = QString();
    return song;
}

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
        if (!QChar::isPunct(static_cast<char32_t>(c)))
            kept.append(c);
    }
    return normaliseSearchWords(
        QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size()));
}
