#include "app/service/model/online_config_entry.h"

#include "app/core/json_fields.h"

std::optional<OnlineConfigEntry> OnlineConfigEntry::fromJson(const nlohmann::ordered_json& json,
                                                             QString* error)
{
    JsonFields fields(json);
    OnlineConfigEntry entry;
    entry.id = fields.requiredInt("id");
    entry.appId = fields.requiredInt("appId");
    entry.key = fields.requiredText("key");
    entry.value = fields.requiredText("value");
    entry.timestamp = fields.requiredInt("timestamp");
    if (!fields.ok()) {
        if (error)
            *error = fields.error();
        return std::nullopt;
    }
    return entry;
}

nlohmann::ordered_json OnlineConfigEntry::toJson() const
{
    nlohmann::ordered_json json;
    json["id"] = id;
    json["appId"] = appId;
    json["key"] = key.toStdString();
    json["value"] = value.toStdString();
    json["timestamp"] = timestamp;
    return json;
}
