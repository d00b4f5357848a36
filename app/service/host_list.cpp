/*
 * Keeps the service's host list and the configured default hosts in ServiceHostState, measures
 * them and picks one by speed. At start loadDownloadHosts brings in the stored list and the
 * defaults; refreshHostList later replaces the service list and stores it anew. Probes set the
 * ping and recordHostSpeed feeds the averages, and bestOf weighs both. The service list is asked
 * first, and the defaults serve when it yields no match. Probes run unawaited, so a choice may
 * rest on values from before they finish.
 */
#include "app/service/host_list.h"

#include "app/core/logger.h"
#include "app/core/preference_keys.h"
#include "app/core/time_utils.h"
#include "app/service/api_host_choice.h"
#include "app/service/online_config_keys.h"
#include "app/service/request_result.h"
#include "app/service/rest_client.h"
#include "app/service/service_host_state.h"

#include <QElapsedTimer>

namespace {
ServiceHostState& hosts()
{
    return ServiceHostState::current();
}

// probeHost compares with <=, so a host 599999 ms after its last probe is still skipped and one at
// 600000 ms is probed again.
constexpr qint64 kProbeIntervalMillis = 599999;

// Ties on the average go to the lower ping, then to the earlier host.
QSharedPointer<HostEntry> bestOf(const QList<QSharedPointer<HostEntry>>& hosts,
                                 const std::function<bool(const HostEntry&)>& accept)
{
    // Stays null when no host passes, so callers test it before reading the url. An unprobed host
    // has ping 99 and counts as usable; a failed one has 999999, above the limit of 9999. With
    // averages 500, 500, 300 and pings 40, 30, 10 the second host wins.
    QSharedPointer<HostEntry> best;
    for (const auto& host : hosts) {
        if (!host->isUsable() || !accept(*host))
            continue;
        if (!best || host->averageSpeed() > best->averageSpeed() ||
            (host->averageSpeed() == best->averageSpeed() && host->ping < best->ping))
            best = host;
    }
    return best;
}

bool isDownloadKind(const HostEntry& host)
{
    return host.kind == HostEntry::kKindDownload || host.kind == HostEntry::kKindBoth;
}

bool isApiKind(const HostEntry& host)
{
    return host.kind == HostEntry::kKindApi || host.kind == HostEntry::kKindBoth;
}

// Accepts any kind, because loadDownloadHosts creates the default hosts with kind 0, which neither
// isDownloadKind nor isApiKind matches. With no usable default host, the single configured one is
// returned whatever its state.
QString downloadFallback()
{
    if (const auto best = bestOf(hosts().defaultDownloadHosts(), [](const HostEntry&) { return true; }))
        return best->url;
    return hosts().configHost(OnlineConfigKeys::DefaultDownloadHost);
}

void probeAll(const QList<QSharedPointer<HostEntry>>& hosts)
{
    // The returned tasks are dropped on purpose of speed: a QCoro task starts at once and runs on
    // without its handle, and the shared pointer passed by value keeps the host alive meanwhile.
    for (const auto& host : hosts)
        HostList::probeHost(host);
}

// The automatic entry takes index 0, so the service's names start at 1. Empty parts are kept, so
// without a list the result has two items, the second one empty.
QStringList groupNameItems()
{
    const QString names = hosts().hostConfig() ? hosts().hostConfig()->groupNames : QString();
    return (QStringLiteral("自动选择;") + names).split(QLatin1Char(';'));
}
} // namespace

QSharedPointer<HostEntry> HostList::makeHostEntry(const QString& url, int group, int kind)
{
    return QSharedPointer<HostEntry>::create(url, group, kind, hosts().defaultSpeed());
}

QCoro::Task<> HostList::probeHost(QSharedPointer<HostEntry> host)
{
    const qint64 now = nowMillis();
    if (now - host->lastProbeTime <= kProbeIntervalMillis)
        co_return;
    // Set before the ping goes out, so a second call during the wait returns early. A failed probe
    // counts too and is not repeated until the interval is over.
    host->lastProbeTime = now;
    QElapsedTimer elapsed;
    elapsed.start();
    // The host is shared: when the list is replaced meanwhile, the result lands on the old
    // host and goes with it.
    const auto result = co_await pingService(host->url);
    if (result.success()) {
        host->ping = static_cast<int>(elapsed.elapsed());
        co_return;
    }
    // Takes the host out of every bestOf choice until a later probe succeeds; recorded speeds do
    // not bring it back.
    host->ping = HostEntry::kFailedPing;
    logMessage(QStringLiteral("ping ") + host->url + QStringLiteral(" error ") +
               result.error()->description());
}

QCoro::Task<RequestResult<HostGroupConfig>> HostList::requestHostList(int line)
{
    RestClient client;
    RequestParams headers = RequestParams::object();
    headers["ver"] = line;
    const ResponseEnvelope reply =
        co_await client.restGet(QStringLiteral("/hosts"), RequestParams::object(), headers);
    if (!reply.msg.isEmpty())
        co_return RequestResult<HostGroupConfig>::failure(reply.msg);
    QString error;
    // Read after the await, so it is the upload host in force when the reply arrives. fromJson
    // keeps it when the reply names no usable one.
    const QString previousUpload = hosts().hostConfig() ? hosts().hostConfig()->uploadHost : QString();
    auto config = HostGroupConfig::fromJson(reply.result, hosts().defaultSpeed(), previousUpload, &error);
    if (!config)
        co_return RequestResult<HostGroupConfig>::failure(error);
    co_return RequestResult<HostGroupConfig>::ok(std::move(*config));
}

QCoro::Task<bool> HostList::refreshHostList()
{
    const QString chosen = hosts().selectApiHost();
    const QString test = PrefKeys::TestApiHost.get();
    int line = 1;
    // The test host is compared first, so it gives 3 even when it equals ApiHost2. The empty check
    // keeps an unset test host from matching an empty choice.
    if (!test.isEmpty() && chosen == test)
        line = 3;
    else if (chosen == hosts().configHost(OnlineConfigKeys::ApiHost2))
        line = 2;
    auto result = co_await requestHostList(line);
    // A failed request leaves both the list in force and the stored one untouched.
    if (!result.success()) {
        logMessage(QStringLiteral("refreshHostList ") + requestResultErrorText(result));
        co_return false;
    }
    // What is stored is the list in force, so the next start reads the same hosts.
    PrefKeys::Hosts.set(QString::fromStdString(result.data().toJson().dump()));
    // All entries are replaced, so speeds start again from the default and pings from 99. This
    // moves the config out of result, which is why the JSON is dumped before it.
    hosts().hostConfig() = std::move(result).data();
    probeAll(hosts().hostConfig()->downloadHosts);
    co_return true;
}

void HostList::loadDownloadHosts()
{
    const QString stored = PrefKeys::Hosts.get();
    if (!stored.isEmpty()) {
        QString error;
        std::optional<HostGroupConfig> config;
        // parse throws on malformed text. Catching it turns a damaged stored value into a log
        // line, and the default hosts below still load.
        try {
            config = HostGroupConfig::fromJson(nlohmann::ordered_json::parse(stored.toStdString()),
                                               hosts().defaultSpeed(), QString(), &error);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        if (config)
            hosts().hostConfig() = std::move(*config);
        else
            logMessage(QStringLiteral("loadDownloadHosts ") + error);
    }
    if (hosts().hostConfig())
        probeAll(hosts().hostConfig()->downloadHosts);

    // Emptied first, so a repeated call does not list the default hosts twice.
    hosts().defaultDownloadHosts().clear();
    const QString configured =
        hosts().configValue(OnlineConfigKeys::DefaultDownloadHosts,
                            OnlineConfigKeys::builtInDefault(OnlineConfigKeys::DefaultDownloadHost));
    for (const QString& item : configured.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Surrounding spaces also fail this test, so a space after a semicolon drops that host.
        // The log line leaves the value itself out.
        if (!HostEntry::isAbsoluteHttpUrl(item)) {
            logMessage(QStringLiteral("loadDownloadHosts skips a value that is not a host URL"));
            continue;
        }
        auto host = makeHostEntry(item, 0, 0);
        hosts().defaultDownloadHosts().append(host);
        probeHost(host);
    }
}

// Each matching entry gets the sample, with no stop at the first, because the same host may stand
// in both lists.
void HostList::recordHostSpeed(const QString& url, double speed)
{
    if (hosts().hostConfig()) {
        for (const auto& host : hosts().hostConfig()->downloadHosts) {
            if (host->matches(url))
                host->recordSpeed(speed);
        }
    }
    for (const auto& host : hosts().defaultDownloadHosts()) {
        if (host->matches(url))
            host->recordSpeed(speed);
    }
}

QString HostList::selectDownloadHost()
{
    if (hosts().hostConfig()) {
        if (const auto best = bestOf(hosts().hostConfig()->downloadHosts, isDownloadKind))
            return best->url;
    }
    return downloadFallback();
}

QString HostList::selectListApiHost()
{
    if (hosts().hostConfig()) {
        const qint64 group = PrefKeys::HostGroup.get();
        // Group 0 is the automatic choice and sets no filter. A chosen group without a usable API
        // host falls through to the API hosts of all groups, and then to the default download
        // hosts.
        if (group != 0) {
            const auto best = bestOf(hosts().hostConfig()->downloadHosts, [group](const HostEntry& host) {
                return host.group == group && isApiKind(host);
            });
            if (best)
                return best->url;
        }
        if (const auto best = bestOf(hosts().hostConfig()->downloadHosts, isApiKind))
            return best->url;
    }
    return downloadFallback();
}

// The service list wins when both lists hold the host; 0 means that neither knows the URL.
double HostList::lastHostSpeed(const QString& url)
{
    if (hosts().hostConfig()) {
        for (const auto& host : hosts().hostConfig()->downloadHosts) {
            if (host->matches(url))
                return host->lastSpeed;
        }
    }
    for (const auto& host : hosts().defaultDownloadHosts()) {
        if (host->matches(url))
            return host->lastSpeed;
    }
    return 0;
}

QString HostList::downloadGroupName(HostEntry& host)
{
    if (host.groupName.isEmpty()) {
        QStringList names;
        for (const QString& item : groupNameItems()) {
            if (!item.trimmed().isEmpty())
                names << item;
        }
        // Names that are blank were dropped above, and the automatic entry is still index 0: with
        // "A;B", group 2 gives "B". Out of range, groupName stays empty, so the next call searches
        // and logs again.
        if (host.group >= 0 && host.group < names.size())
            host.groupName = names.at(host.group);
        else
            logMessage(QStringLiteral("groupName RangeError: index %1 out of range 0..%2")
                           .arg(host.group)
                           .arg(names.size() - 1));
    }
    return host.groupName;
}

QStringList HostList::hostGroupChoices()
{
    return groupNameItems();
}

QString HostList::shownHostGroupChoice()
{
    const QStringList items = groupNameItems();
    const qint64 index = PrefKeys::HostGroup.get();
    // The stored index can lie beyond the end once a newer list has fewer groups; the automatic
    // entry is shown then.
    if (index >= 0 && index < items.size())
        return items.at(static_cast<int>(index));
    return QStringLiteral("自动选择");
}

const std::optional<HostGroupConfig>& HostList::currentHostConfig()
{
    // A reference into the shared state: a refresh assigns over it, so what a caller reads through
    // it can change across a co_await.
    return hosts().hostConfig();
}

const QList<QSharedPointer<HostEntry>>& HostList::defaultDownloadHosts()
{
    return hosts().defaultDownloadHosts();
}

QString HostList::uploadHost()
{
    return hosts().hostConfig() ? hosts().hostConfig()->uploadHost : QString();
}

QStringList HostList::knownHostUrls()
{
    return hosts().knownHostUrls();
}
