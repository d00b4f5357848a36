#include "app/service/online_config.h"

#include "app/service/api_host_choice.h"
#include "app/service/config_cipher.h"
#include "app/service/host_list.h"
#include "app/service/model/host_entry.h"
#include "app/service/online_config_keys.h"
#include "app/service/rest_client.h"
#include "app/core/enums.h"
#include "app/core/event_bus.h"
#include "app/core/logger.h"
#include "app/core/preference_keys.h"

#include <QHash>

namespace {
QHash<QString, QString>& cache()
{
    static QHash<QString, QString> values;
    return values;
}

QStringList& allFallbackHosts()
{
    static QStringList hosts = OnlineConfigKeys::builtInFallbackHosts();
    return hosts;
}

QStringList& fallbackHosts()
{
    static QStringList hosts = allFallbackHosts();
    return hosts;
}

QString prefKey(const QString& key)
{
    return QString::fromLatin1(PrefKeys::OnlineConfigPrefix) + key;
}
} // namespace

std::optional<QString> peekOnlineConfig(const QString& key)
{
    const auto it = cache().constFind(key);
    if (it != cache().constEnd())
        return *it;
    const QString stored = getStringPref(prefKey(key));
    if (stored.isEmpty())
        return std::nullopt;
    return decryptConfigValue(stored);
}

QString getOnlineConfig(const QString& key, const QString& defaultValue)
{
    const auto it = cache().constFind(key);
    if (it != cache().constEnd())
        return *it;
    QString answer = defaultValue;
    const QString stored = getStringPref(prefKey(key));
    if (!stored.isEmpty()) {
        if (const auto plain = decryptConfigValue(stored))
            answer = *plain;
        else
            logMessage(QStringLiteral("OnlineConfig ") + key +
                       QStringLiteral(" cannot be read; the default stands"));
    }
    cache().insert(key, answer);
    return answer;
}

QString onlineConfigHost(const QString& key)
{
    const QString builtIn = OnlineConfigKeys::builtInDefault(key);
    const QString value = getOnlineConfig(key, builtIn);
    return HostEntry::isAbsoluteHttpUrl(value) ? value : builtIn;
}

QStringList OnlineConfig::remainingFallbackHosts()
{
    return fallbackHosts();
}

QStringList OnlineConfig::fallbackHostsOfThisRun()
{
    return allFallbackHosts();
}

void OnlineConfig::resetForTests(const std::optional<QStringList>& hosts)
{
    cache().clear();
    allFallbackHosts() = hosts ? *hosts : OnlineConfigKeys::builtInFallbackHosts();
    fallbackHosts() = allFallbackHosts();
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
    ResponseEnvelope reply = co_await requestOnlineConfig(selectApiHost(), since);
    // Each fallback is taken out of the list as it is tried, so none is asked twice in a run.
    while (reply.code != 200 && !fallbackHosts().isEmpty()) {
        const QString host = fallbackHosts().takeFirst();
        reply = co_await requestOnlineConfig(host, since);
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
    const QString oldHost = selectApiHost();
    const qint64 since = PrefKeys::ConfigTimestamp.get();
    const auto result = co_await fetchOnlineConfig(since);
    if (!result.success) {
        logMessage(QStringLiteral("OnlineConfig update failed: ") + requestResultErrorText(result));
        co_return;
    }
    qint64 newest = 0;
    for (const auto& entry : result.data) {
        newest = std::max(newest, entry.timestamp);
        if (OnlineConfigKeys::isHostKey(entry.key) && !entry.value.isEmpty() &&
            !HostEntry::isAbsoluteHttpUrl(entry.value)) {
            logMessage(QStringLiteral("OnlineConfig ") + entry.key +
                       QStringLiteral(" is not a host URL; kept"));
            continue;
        }
        setPref(prefKey(entry.key),
                prefText(entry.value.isEmpty() ? QString() : encryptConfigValue(entry.value)));
        cache().insert(entry.key, entry.value);
    }
    if (newest != 0 && newest != since) {
        PrefKeys::ConfigTimestamp.set(newest);
        postAppEvent(AppNoticeEvent{AppNotice::onlineConfigChanged});
    }
    if (selectApiHost() != oldHost)
        HostList::refreshHostList();
}
