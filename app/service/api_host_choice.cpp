/*
 * Answers host questions by asking ServiceHostState::current() anew on each call, so no host is
 * cached here. The probes ping a host and write the outcome to a preference, with a separate key
 * for the primary and the secondary host so that one probe cannot clear the other's mark.
 */
#include "app/service/api_host_choice.h"

#include "app/core/logger.h"
#include "app/core/preference_keys.h"
#include "app/service/request_service.h"
#include "app/service/rest_client.h"
#include "app/service/service_host_state.h"

QDateTime hostGroupDeadline()
{
    return ServiceHostState::current().hostGroupDeadline();
}

bool installedBeforeDeadline()
{
    return ServiceHostState::current().installedBeforeDeadline();
}

QString primaryApiHost()
{
    return ServiceHostState::current().primaryApiHost();
}

QString secondaryApiHost()
{
    return ServiceHostState::current().secondaryApiHost();
}

QString finalApiHost()
{
    return ServiceHostState::current().finalApiHost();
}

QString selectApiHost()
{
    return ServiceHostState::current().selectApiHost();
}

QCoro::Task<RequestResult<qint64>> pingService(QString baseUrl)
{
    RestClient client(baseUrl);
    // Awaited here rather than handing back the inner task, so that client, a local of this
    // coroutine, outlives the request.
    co_return co_await requestService<qint64>(client, HttpMethod::get, QStringLiteral("/ping"));
}

namespace {
QCoro::Task<> checkHost(QString host, TextKey disabledKey, QString logWord)
{
    // host was read before the ping and is held by value, so the mark names the host that was
    // really probed, even if the choice changes meanwhile.
    const auto result = co_await pingService(host);
    if (result.success()) {
        disabledKey.set(QString());
        co_return;
    }
    disabledKey.set(host);
    logMessage(logWord + host + QStringLiteral(" error ") + result.error()->description());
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
