/*
 * Reads three kinds of service reply from JSON into records, strictly. The readers chain the field
 * helpers with ||, so the first field that fails ends the reading, leaves its key in the error
 * text and gives nullopt. The helper fail returns false in every case, which lets the others
 * return its result directly.
 */
#include "app/songs/model/lrc_task_item.h"
#include "app/songs/model/lyric_info.h"
#include "app/songs/model/lyrics_task.h"

namespace {
using Json = nlohmann::ordered_json;

bool fail(QString* error, const char* key)
{
    if (error)
        *error = QStringLiteral("\"%1\" is missing or of the wrong type").arg(QLatin1String(key));
    return false;
}

bool integer(const Json& json, const char* key, qint64* out, QString* error)
{
    // The JSON number 3 passes, while 3.0 and "3" fail. A null out means the field is checked but
    // not kept.
    const auto it = json.find(key);
    if (it == json.end() || !it->is_number_integer())
        return fail(error, key);
    if (out)
        *out = it->get<qint64>();
    return true;
}

bool text(const Json& json, const char* key, QString* out, QString* error, bool nullIsEmpty = false)
{
    const auto it = json.find(key);
    // A JSON null counts as empty text just for callers that ask for it; a missing key still fails
    // below. This branch writes to out directly, so such a caller has to pass one.
    if (it != json.end() && nullIsEmpty && it->is_null()) {
        out->clear();
        return true;
    }
    if (it == json.end() || !it->is_string())
        return fail(error, key);
    if (out)
        *out = QString::fromStdString(it->get<std::string>());
    return true;
}
} // namespace

std::optional<LyricInfo> LyricInfo::fromJson(const Json& json, QString* error)
{
    // An array or a bare text has no keys, so the error names the key that would have been read
    // first.
    if (!json.is_object()) {
        fail(error, "musicId");
        return std::nullopt;
    }
    LyricInfo info;
    // The helper writes 64-bit values, so the type passes through a local before it is narrowed to
    // int.
    qint64 type = 0;
    QString ignored;
    if (!integer(json, "musicId", &info.musicId, error) || !integer(json, "imageId", nullptr, error) ||
        !integer(json, "musicType", &type, error) || !text(json, "content", &info.content, error) ||
        !text(json, "editor", &info.editor, error) || !text(json, "editorAccount", &ignored, error) ||
        !text(json, "auditor", &info.auditor, error) || !text(json, "auditorAccount", &ignored, error))
        return std::nullopt;
    info.musicType = int(type);
    return info;
}

std::optional<LrcTaskItem> LrcTaskItem::fromJson(const Json& json, QString* error)
{
    if (!json.is_object()) {
        fail(error, "musicId");
        return std::nullopt;
    }
    LrcTaskItem item;
    if (!integer(json, "musicId", &item.musicId, error) || !integer(json, "imageId", &item.imageId, error) ||
        !integer(json, "type", nullptr, error) || !text(json, "singer", &item.singer, error) ||
        !integer(json, "size", &item.size, error))
        return std::nullopt;
    return item;
}

std::optional<LyricsTask> LyricsTask::fromJson(const Json& json, QString* error)
{
    if (!json.is_object()) {
        fail(error, "id");
        return std::nullopt;
    }
    LyricsTask task;
    if (!integer(json, "id", nullptr, error) || !text(json, "content", &task.content, error) ||
        !text(json, "editor", &task.editor, error) || !text(json, "auditor", &task.auditor, error, true))
        return std::nullopt;
    return task;
}
