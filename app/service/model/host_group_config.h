#pragma once

#include "app/service/model/host_entry.h"

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// The service's host list ("/hosts", and the text kept in "Hosts"). Hosts are shared, so a
// probe still running when the list is replaced writes to its own host, not a freed one.
struct HostGroupConfig
{
    QString uploadHost;
    QString groupNames;
    QList<QSharedPointer<HostEntry>> downloadHosts;

    // Hosts whose url is not an absolute http(s) URL are left out, and such an uploadHost
    // gives previousUploadHost. Fails when the object or a host has a field of another type.
    static std::optional<HostGroupConfig> fromJson(const nlohmann::ordered_json& json, double defaultSpeed,
                                                   const QString& previousUploadHost, QString* error);
    nlohmann::ordered_json toJson() const;
};
