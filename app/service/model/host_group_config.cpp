/*
 * Converts the service's host list from and to JSON, for server replies as well as the stored
 * copy. fromJson checks the fields and builds fresh host entries with the default speed. toJson
 * writes the same keys back, so its output can be read again.
 */
#include "app/service/model/host_group_config.h"

#include "app/core/json_fields.h"

std::optional<HostGroupConfig> HostGroupConfig::fromJson(const nlohmann::ordered_json& json,
                                                         double defaultSpeed,
                                                         const QString& previousUploadHost, QString* error)
{
    auto failWith = [error](const QString& text) {
        if (error)
            *error = text;
        return std::nullopt;
    };
    JsonFields fields(json);
    HostGroupConfig config;
    const QString upload = fields.optionalText("uploadHost");
    config.groupNames = fields.optionalText("groupNames");
    if (!fields.ok())
        return failWith(fields.error());
    // A missing or unusable upload host is no error; the previous one stays.
    config.uploadHost = HostEntry::isAbsoluteHttpUrl(upload) ? upload : previousUploadHost;

    const auto it = json.find("downloadHosts");
    // A missing or null list means no hosts, while any other type that is not a list is an error.
    if (it != json.end() && !it->is_null()) {
        if (!it->is_array())
            return failWith(QStringLiteral("\"downloadHosts\" must be a list"));
        for (const auto& item : *it) {
            JsonFields host(item);
            const QString url = host.requiredText("url");
            const qint64 group = host.requiredInt("group");
            const qint64 kind = host.requiredInt("type");
            // One record with a bad field rejects the whole list, whereas a bad URL below skips
            // just that host.
            if (!host.ok())
                return failWith(host.error());
            if (!HostEntry::isAbsoluteHttpUrl(url))
                continue;
            QString trimmed = url;
            // Removes all trailing slashes, so a path beginning with "/" can follow the url
            // directly.
            while (trimmed.endsWith(QLatin1Char('/')))
                trimmed.chop(1);
            config.downloadHosts.append(QSharedPointer<HostEntry>::create(
                trimmed, static_cast<int>(group), static_cast<int>(kind), defaultSpeed));
        }
    }
    return config;
}

// Pings and speeds are not written, so they start anew after loading.
nlohmann::ordered_json HostGroupConfig::toJson() const
{
    nlohmann::ordered_json json;
    json["uploadHost"] = uploadHost.toStdString();
    json["groupNames"] = groupNames.toStdString();
    json["downloadHosts"] = nlohmann::ordered_json::array();
    for (const auto& host : downloadHosts) {
        nlohmann::ordered_json item;
        item["url"] = host->url.toStdString();
        item["group"] = host->group;
        item["type"] = host->kind;
        json["downloadHosts"].push_back(item);
    }
    return json;
}
