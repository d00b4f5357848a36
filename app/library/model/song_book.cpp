#include "app/library/model/song_book.h"

#include <QMetaType>

namespace {
using Json = nlohmann::ordered_json;

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

bool rowInteger(const ResultRow& row, const char* column, qint64& out, QString* error, bool required,
                qint64 fallback = 0)
{
    const QVariant value = row.value(QLatin1String(column));
    if (value.isNull() && !required) {
        out = fallback;
        return true;
    }
    if (value.typeId() != QMetaType::LongLong)
        return fail(error, QStringLiteral("column %1 is not an integer").arg(QLatin1String(column)));
    out = value.toLongLong();
    return true;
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

bool jsonText(const Json& json, const char* key, QString& out, QString* error, bool required)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) {
        if (required)
            return fail(error, QStringLiteral("missing key ") + QLatin1String(key));
        out = QString();
        return true;
    }
    if (!it->is_string())
        return fail(error, QStringLiteral("key %1 is not a text").arg(QLatin1String(key)));
    out = QString::fromStdString(it->get<std::string>());
    return true;
}
} // namespace

SongBook::SongBook(qint64 id, const QString& name, qint64 bookType) : id(id), name(name), bookType(bookType)
{
}

SongBookPtr SongBook::fromRow(const ResultRow& row, QString* error)
{
    qint64 id = 0;
    qint64 bookType = 0;
    if (!rowInteger(row, "id", id, error, true))
        return {};
    const QVariant name = row.value(QStringLiteral("name"));
    if (name.typeId() != QMetaType::QString) {
        fail(error, QStringLiteral("column name is not a text"));
        return {};
    }
    if (!rowInteger(row, "booktype", bookType, error, true))
        return {};
    auto book = SongBookPtr::create(id, name.toString(), bookType);
    const QVariant remark = row.value(QStringLiteral("remark"));
    book->remark = remark.isNull() ? QString() : remark.toString();
    const QVariant categorys = row.value(QStringLiteral("categorys"));
    book->categorys = categorys.isNull() ? QString() : categorys.toString();
    if (!rowInteger(row, "ts", book->timestamp, error, false, 0) ||
        !rowInteger(row, "oid", book->orderIndex, error, false, 99) ||
        !rowInteger(row, "mt", book->modifyTime, error, false, 0))
        return {};
    return book;
}

SongBookPtr SongBook::fromJson(const Json& json, QString* error)
{
    if (!json.is_object()) {
        fail(error, QStringLiteral("a book is not a JSON object"));
        return {};
    }
    qint64 id = 0;
    qint64 bookType = 0;
    QString name;
    if (!jsonInteger(json, "id", id, error, true) || !jsonText(json, "name", name, error, true) ||
        !jsonInteger(json, "bookType", bookType, error, true))
        return {};
    auto book = SongBookPtr::create(id, name, bookType);
    if (!jsonText(json, "remark", book->remark, error, false) ||
        !jsonInteger(json, "timestamp", book->timestamp, error, false, 0) ||
        !jsonInteger(json, "orderIndex", book->orderIndex, error, false, 99) ||
        !jsonText(json, "categorys", book->categorys, error, false))
        return {};
    return book;
}
