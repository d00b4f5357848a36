#pragma once

#include "app/service/model/host_entry.h"
#include "app/service/model/host_group_config.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <optional>

// What the service knows about its hosts during a run: the online configuration values, the
// fallback hosts of the configuration fetch, the host list with its default download hosts,
// and the API host chosen from them; and the files the run downloaded from them. It only reads and stores;
// the requests that fill it live in the files above it, and RestClient asks it for its base URL and the
// signed hosts. The run has one; a test builds its own, which stands in for the run's while it lives.
class ServiceHostState
{
public:
    explicit ServiceHostState(std::optional<QStringList> fallbackHosts = std::nullopt);
    ~ServiceHostState();
    ServiceHostState(const ServiceHostState&) = delete;
    ServiceHostState& operator=(const ServiceHostState&) = delete;

    static ServiceHostState& current();

    // Online configuration values: cached for the process, stored encrypted under
    // "OnlineConfig_" + key between runs. The first answer for a key stands for the rest of the
    // process unless a fetch brings a new value for it.
    QString configValue(const QString& key, const QString& defaultValue = QString());
    // The stored or cached value when it is an absolute http(s) URL, else the built-in default.
    QString configHost(const QString& key);
    // What the cache or the stored preference holds, without caching anything.
    std::optional<QString> peekConfigValue(const QString& key) const;
    // A value the service sent: stored encrypted and cached.
    void storeConfigValue(const QString& key, const QString& value);

    // Each fallback host is taken once per run; all of them stay the service's own hosts.
    std::optional<QString> takeFallbackHost();
    const QStringList& remainingFallbackHosts() const { return m_remainingFallbackHosts; }
    const QStringList& fallbackHostsOfThisRun() const { return m_allFallbackHosts; }

    // The API host a client without a base URL talks to.
    QString selectApiHost();
    QString primaryApiHost();
    QString secondaryApiHost();
    QString finalApiHost();
    QDateTime hostGroupDeadline();
    bool installedBeforeDeadline();

    // The host list in force and the configured default download hosts.
    std::optional<HostGroupConfig>& hostConfig() { return m_hostConfig; }
    QList<QSharedPointer<HostEntry>>& defaultDownloadHosts() { return m_defaultDownloadHosts; }
    // The speed a new host starts with, read once from "Speed".
    double defaultSpeed();
    // Every host URL of both lists.
    QStringList knownHostUrls() const;

    // The files this run downloaded with keepInCacheList on.
    QStringList& downloadedFiles() { return m_downloadedFiles; }

private:
    QHash<QString, QString> m_config;
    QStringList m_allFallbackHosts;
    QStringList m_remainingFallbackHosts;
    std::optional<HostGroupConfig> m_hostConfig;
    QList<QSharedPointer<HostEntry>> m_defaultDownloadHosts;
    std::optional<double> m_defaultSpeed;
    QStringList m_downloadedFiles;
    ServiceHostState* m_previous = nullptr;
};
