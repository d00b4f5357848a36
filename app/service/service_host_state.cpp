#include "app/service/service_host_state.h"

#include "app/core/logger.h"
#include "app/core/preference_keys.h"
#include "app/core/time_utils.h"
#include "app/service/config_cipher.h"
#include "app/service/online_config_keys.h"

namespace {
ServiceHostState* g_current = nullptr;

QString prefKey(const QString& key)
{
    return QString::fromLatin1(PrefKeys::OnlineConfigPrefix) + key;
}
} // namespace

ServiceHostState::ServiceHostState(std::optional<QStringList> fallbackHosts)
    : m_allFallbackHosts(fallbackHosts ? *fallbackHosts : OnlineConfigKeys::builtInFallbackHosts()),
      m_remainingFallbackHosts(m_allFallbackHosts), m_previous(g_current)
{
    g_current = this;
}

ServiceHostState::~ServiceHostState()
{
    if (g_current == this)
        g_current = m_previous;
}

ServiceHostState& ServiceHostState::current()
{
    if (!g_current) {
        // The run's own state, made at first use and kept until the process ends.
        static ServiceHostState* run = nullptr;
        if (!run)
            run = new ServiceHostState();
        g_current = run;
    }
    return *g_current;
}

std::optional<QString> ServiceHostState::peekConfigValue(const QString& key) const
{
    const auto it = m_config.constFind(key);
    if (it != m_config.constEnd())
        return *it;
    const QString stored = getStringPref(prefKey(key));
    if (stored.isEmpty())
        return std::nullopt;
    return decryptConfigValue(stored);
}

QString ServiceHostState::configValue(const QString& key, const QString& defaultValue)
{
    const auto it = m_config.constFind(key);
    if (it != m_config.constEnd())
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
    m_config.insert(key, answer);
    return answer;
}

QString ServiceHostState::configHost(const QString& key)
{
    const QString builtIn = OnlineConfigKeys::builtInDefault(key);
    const QString value = configValue(key, builtIn);
    return HostEntry::isAbsoluteHttpUrl(value) ? value : builtIn;
}

void ServiceHostState::storeConfigValue(const QString& key, const QString& value)
{
    setPref(prefKey(key), prefText(value.isEmpty() ? QString() : encryptConfigValue(value)));
    m_config.insert(key, value);
}

std::optional<QString> ServiceHostState::takeFallbackHost()
{
    if (m_remainingFallbackHosts.isEmpty())
        return std::nullopt;
    return m_remainingFallbackHosts.takeFirst();
}

QDateTime ServiceHostState::hostGroupDeadline()
{
    const QString text = configValue(OnlineConfigKeys::Deadline, OnlineConfigKeys::kDefaultDeadline);
    if (const auto parsed = parseDateTime(text))
        return *parsed;
    return *parseDateTime(OnlineConfigKeys::kDefaultDeadline);
}

bool ServiceHostState::installedBeforeDeadline()
{
    qint64 install = installTimeMillis();
    if (install == 0)
        install = nowMillis();
    return hostGroupDeadline().toMSecsSinceEpoch() > install;
}

QString ServiceHostState::primaryApiHost()
{
    return configHost(installedBeforeDeadline() ? OnlineConfigKeys::ApiHost2 : OnlineConfigKeys::ApiHost11);
}

QString ServiceHostState::secondaryApiHost()
{
    return configHost(installedBeforeDeadline() ? OnlineConfigKeys::SecondaryApiHost2
                                                : OnlineConfigKeys::SecondaryApiHost11);
}

QString ServiceHostState::finalApiHost()
{
    return configHost(OnlineConfigKeys::FinalApiHost);
}

QString ServiceHostState::selectApiHost()
{
    const QString test = PrefKeys::TestApiHost.get();
    QString candidate = test.isEmpty() ? primaryApiHost() : test;
    if (candidate == PrefKeys::DisabledApiHost.get())
        candidate = secondaryApiHost();
    if (candidate == PrefKeys::DisabledSecondaryApiHost.get())
        return finalApiHost();
    return candidate;
}

double ServiceHostState::defaultSpeed()
{
    if (!m_defaultSpeed) {
        bool ok = false;
        const double speed =
            configValue(OnlineConfigKeys::Speed, OnlineConfigKeys::kDefaultSpeed).toDouble(&ok);
        m_defaultSpeed = ok ? speed : OnlineConfigKeys::kDefaultSpeed.toDouble();
    }
    return *m_defaultSpeed;
}

QStringList ServiceHostState::knownHostUrls() const
{
    QStringList urls;
    if (m_hostConfig) {
        if (!m_hostConfig->uploadHost.isEmpty())
            urls << m_hostConfig->uploadHost;
        for (const auto& host : m_hostConfig->downloadHosts)
            urls << host->url;
    }
    for (const auto& host : m_defaultDownloadHosts)
        urls << host->url;
    return urls;
}
