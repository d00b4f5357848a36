#include "app/service/api_host_choice.h"

#include "app/service/online_config.h"
#include "app/service/online_config_keys.h"
#include "app/service/request_service.h"
#include "app/service/rest_client.h"
#include "app/core/logger.h"
#include "app/core/preference_keys.h"
#include "app/core/time_utils.h"

QDateTime hostGroupDeadline()
{
    const QString text = getOnlineConfig(OnlineConfigKeys::Deadline, OnlineConfigKeys::kDefaultDeadline);
    if (const auto parsed = parseDateTime(text))
        return *parsed;
    return *parseDateTime(OnlineConfigKeys::kDefaultDeadline);
}

bool installedBeforeDeadline()
{
    qint64 install = installTimeMillis();
    if (install == 0)
        install = nowMillis();
    return hostGroupDeadline().toMSecsSinceEpoch() > install;
}

QString primaryApiHost()
{
    return onlineConfigHost(installedBeforeDeadline() ? OnlineConfigKeys::ApiHost2
                                                      : OnlineConfigKeys::ApiHost11);
}

QString secondaryApiHost()
{
    return onlineConfigHost(installedBeforeDeadline() ? OnlineConfigKeys::SecondaryApiHost2
                                                      : OnlineConfigKeys::SecondaryApiHost11);
}

QString finalApiHost()
{
    return onlineConfigHost(OnlineConfigKeys::FinalApiHost);
}

QString selectApiHost()
{
    const QString test = PrefKeys::TestApiHost.get();
    QString candidate = test.isEmpty() ? primaryApiHost() : test;
    if (candidate == PrefKeys::DisabledApiHost.get())
        candidate = secondaryApiHost();
    if (candidate == PrefKeys::DisabledSecondaryApiHost.get())
        return finalApiHost();
    return candidate;
}

QCoro::Task<RequestResult<qint64>> pingService(QString baseUrl)
{
    RestClient client(baseUrl);
    co_return co_await requestService<qint64>(client, HttpMethod::get, QStringLiteral("/ping"));
}

namespace {
QCoro::Task<> checkHost(QString host, TextKey disabledKey, QString logWord)
{
    const auto result = co_await pingService(host);
    if (result.success) {
        disabledKey.set(QString());
        co_return;
    }
    disabledKey.set(host);
    logMessage(logWord + host + QStringLiteral(" error ") + result.error->description());
}
} // namespace

QCoro::Task<> checkPrimaryApiHost()
{
    co_await checkHost(primaryApiHost(), PrefKeys::DisabledApiHost, QStringLiteral("ping apiHost "));
}

QCoro::Task<> checkSecondaryApiHost()
{
    co_await checkHost(secondaryApiHost(), PrefKeys::DisabledSecondaryApiHost,
                       QStringLiteral("ping secondaryApiHost "));
}
