#include "app/service/online_config.h"

#include "app/core/enums.h"
#include "app/core/event_bus.h"
#include "app/core/logger.h"
#include "app/core/preference_keys.h"
#include "app/service/host_list.h"
#include "app/service/model/host_entry.h"
#include "app/service/online_config_keys.h"
#include "app/service/rest_client.h"
#include "app/service/service_host_state.h"

std::optional<QString> peekOnlineConfig(const QString& key)
{
    return ServiceHostState::current().peekConfigValue(key);
}

QString getOnlineConfig(const QString& key, const QString& defaultValue)
{
    return ServiceHostState::current().configValue(key, defaultValue);
}

QString onlineConfigHost(const QString& key)
{
    return ServiceHostState::current().configHost(key);
}

QStringList OnlineConfig::remainingFallbackHosts()
{
    return ServiceHostState::current().remainingFallbackHosts();
}

QStringList OnlineConfig::fallbackHostsOfThisRun()
{
    return ServiceHostState::current().fallbackHostsOfThisRun();
}

QCoro::Task<ResponseEnvelope> requestOnlineConfig(QString baseUrl, qint64 since)
{
    RestClient client(baseUrl);
    RequestParams query = RequestParams::object();
    query["appId"] = OnlineConfig::kAppId;
    query["timestamp"] = since;
    co_return co_await client.restGet(QStringLiteral("/config"), query);
}

QCoro::Task<RequestResult<QList<OnlineConfigEntry>>> fetchOnlineConfig(qint64 since)
{
    using Result = RequestResult<QList<OnlineConfigEntry>>;
    ResponseEnvelope reply = co_await requestOnlineConfig(ServiceHostState::current().selectApiHost(), since);
    // Each fallback is taken out of the list as it is tried, so none is asked twice in a run.
    while (reply.code != 200) {
        const auto host = ServiceHostState::current().takeFallbackHost();
        if (!host)
            break;
        reply = co_await requestOnlineConfig(*host, since);
    }
    if (!reply.msg.isEmpty())
        co_return Result::failure(reply.msg);
    QList<OnlineConfigEntry> entries;
    if (reply.result.is_null())
        co_return Result::ok(entries);
    if (!reply.result.is_array())
        co_return Result::failure(QStringLiteral("the configuration is not a list"));
    for (const auto& item : reply.result) {
        QString error;
        const auto entry = OnlineConfigEntry::fromJson(item, &error);
        if (!entry)
            co_return Result::failure(error);
        entries.append(*entry);
    }
    co_return Result::ok(entries);
}

QCoro::Task<> refreshOnlineConfig()
{
    const QString oldHost = ServiceHostState::current().selectApiHost();
    const qint64 since = PrefKeys::ConfigTimestamp.get();
    const auto result = co_await fetchOnlineConfig(since);
    if (!result.success()) {
        logMessage(QStringLiteral("OnlineConfig update failed: ") + requestResultErrorText(result));
        co_return;
    }
    qint64 newest = 0;
    for (const auto& entry : result.data()) {
        newest = std::max(newest, entry.timestamp);
        if (OnlineConfigKeys::isHostKey(entry.key) && !entry.value.isEmpty() &&
            !HostEntry::isAbsoluteHttpUrl(entry.value)) {
            logMessage(QStringLiteral("OnlineConfig ") + entry.key +
                       QStringLiteral(" is not a host URL; kept"));
            continue;
        }
        ServiceHostState::current().storeConfigValue(entry.key, entry.value);
    }
    if (newest != 0 && newest != since) {
        PrefKeys::ConfigTimestamp.set(newest);
        postAppEvent(AppNoticeEvent{AppNotice::onlineConfigChanged});
    }
    if (ServiceHostState::current().selectApiHost() != oldHost)
        HostList::refreshHostList();
}
