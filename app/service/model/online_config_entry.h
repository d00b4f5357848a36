#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// One record of the "/config" result: a named text value of the service and its change stamp.
struct OnlineConfigEntry
{
    qint64 id = 0;
    qint64 appId = 0;
    QString key;
    QString value;
    qint64 timestamp = 0;

    // Every field must have its type; a broken record fails the whole fetch.
    static std::optional<OnlineConfigEntry> fromJson(const nlohmann::ordered_json& json, QString* error);
    nlohmann::ordered_json toJson() const;
};
