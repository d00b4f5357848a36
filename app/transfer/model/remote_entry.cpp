/*
 * Creates list entries and converts them to and from the JSON of a listing, checking incoming data
 * so that a malformed entry yields nullopt and a reason instead of a half-filled object.
 */
#include "app/transfer/model/remote_entry.h"

RemoteEntry::RemoteEntry(QString name_, QString type_, QString path_, QObject* parent)
    : SelectableItem(parent), name(std::move(name_)), type(std::move(type_)), path(std::move(path_))
{
}

RemoteEntryPtr makeRemoteEntry(const QString& name, const QString& type, const QString& path)
{
    return RemoteEntryPtr::create(name, type, path);
}

nlohmann::ordered_json remoteEntryToJson(const RemoteEntry& entry)
{
    nlohmann::ordered_json json;
    json["name"] = entry.name.toStdString();
    json["type"] = entry.type.toStdString();
    json["path"] = entry.path.toStdString();
    return json;
}

std::optional<RemoteEntryPtr> remoteEntryFromJson(const nlohmann::ordered_json& json, QString* error)
{
    // The reason is written only if the caller passed a pointer; on success *error is left
    // untouched.
    auto fail = [error](const QString& why) -> std::optional<RemoteEntryPtr> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (!json.is_object())
        return fail(QStringLiteral("entry is not an object"));
    // texts and keys share their index, so texts[1] below is the type.
    QString texts[3];
    const char* keys[3] = {"name", "type", "path"};
    for (int i = 0; i < 3; ++i) {
        const auto it = json.find(keys[i]);
        if (it == json.end() || !it->is_string())
            return fail(QStringLiteral("entry lacks the text \"%1\"").arg(QLatin1String(keys[i])));
        texts[i] = QString::fromStdString(it->get<std::string>());
    }
    // The comparison is exact, so "Dir" is refused as well.
    if (texts[1] != QLatin1String("file") && texts[1] != QLatin1String("dir"))
        return fail(QStringLiteral("entry type \"%1\" is neither file nor dir").arg(texts[1]));
    return makeRemoteEntry(texts[0], texts[1], texts[2]);
}
