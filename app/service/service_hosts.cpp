#include "app/service/service_hosts.h"

#include "app/core/preference_keys.h"
#include "app/service/online_config_keys.h"
#include "app/service/service_host_state.h"

#include <QStringList>

namespace {
int effectivePort(const QUrl& url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

// A value that the service stored, else the built-in one; nothing is cached by looking.
QStringList configuredHosts(const ServiceHostState& state, const QString& key)
{
    QStringList hosts;
    const QString builtIn = OnlineConfigKeys::builtInDefault(key);
    if (!builtIn.isEmpty())
        hosts << builtIn;
    if (const auto value = state.peekConfigValue(key))
        hosts << value->split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return hosts;
}
} // namespace

bool ServiceHosts::sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
}

bool ServiceHosts::isServiceUrl(const QUrl& url)
{
    const ServiceHostState& state = ServiceHostState::current();
    QStringList hosts;
    const QString test = PrefKeys::TestApiHost.get();
    if (!test.isEmpty())
        hosts << test;
    for (const QString& key : {OnlineConfigKeys::ApiHost2, OnlineConfigKeys::ApiHost11,
                               OnlineConfigKeys::SecondaryApiHost2, OnlineConfigKeys::SecondaryApiHost11,
                               OnlineConfigKeys::FinalApiHost, OnlineConfigKeys::CatalogueHost,
                               OnlineConfigKeys::DefaultDownloadHost, OnlineConfigKeys::DefaultDownloadHosts})
        hosts << configuredHosts(state, key);
    hosts << state.fallbackHostsOfThisRun();
    hosts << state.knownHostUrls();
    for (const QString& host : hosts) {
        const QUrl hostUrl(host);
        if (hostUrl.isValid() && !hostUrl.host().isEmpty() && sameOrigin(hostUrl, url))
            return true;
    }
    return false;
}
