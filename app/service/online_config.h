#pragma once

#include "app/service/model/online_config_entry.h"
#include "app/service/model/response_envelope.h"
#include "app/service/request_result.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The service's named values for the app, as the current ServiceHostState holds them: cached
// for the process, stored encrypted under "OnlineConfig_" + key between runs. The first answer
// for a key stands for the rest of the process unless a fetch brings a new value for it.
QString getOnlineConfig(const QString& key, const QString& defaultValue = QString());
// A host value: the stored or cached value when it is an absolute http(s) URL, else the
// built-in default (an empty value is how the service clears a key).
QString onlineConfigHost(const QString& key);
// What the cache or the stored preference holds for a key, without caching anything.
std::optional<QString> peekOnlineConfig(const QString& key);

// GET "/config" on the base with appId 19 and the stamp; the envelope as it came.
QCoro::Task<ResponseEnvelope> requestOnlineConfig(QString baseUrl, qint64 since);
// Asks the chosen API host, then each fallback host not yet taken in this process, until one
// answers with code 200.
QCoro::Task<RequestResult<QList<OnlineConfigEntry>>> fetchOnlineConfig(qint64 since);
// The fetch of the start sequence: stores the new values and posts onlineConfigChanged.
QCoro::Task<> refreshOnlineConfig();

namespace OnlineConfig {
inline constexpr int kAppId = 19;
QStringList remainingFallbackHosts();
// All fallback hosts, also those already taken: they stay the service's own hosts.
QStringList fallbackHostsOfThisRun();
} // namespace OnlineConfig
