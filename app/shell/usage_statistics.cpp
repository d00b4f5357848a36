/*
 * Builds a small JSON record about the device and the app and posts it through a REST client made
 * for that one call.
 */
#include "app/shell/usage_statistics.h"

#include "app/core/app_environment.h"
#include "app/platform/device_info.h"
#include "app/platform/plugin_registrar.h"
#include "app/service/device_identity.h"
#include "app/service/rest_client.h"

QString UsageStatistics::operatingSystemText()
{
    auto* info = platformService<DeviceInfo>();
    const QString version = info ? info->osVersion() : QString();
    // Version "Debian 12" gives "Linux Debian 12"; without the device service or a version it is
    // plain "Linux".
    return version.isEmpty() ? QStringLiteral("Linux") : QStringLiteral("Linux ") + version;
}

nlohmann::ordered_json UsageStatistics::record()
{
    // ordered_json keeps the order of the assignments below, where plain json would sort the keys.
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["DeviceId"] = DeviceIdentity::getDeviceId().toStdString();
    body["AppName"] = kAppName;
    body["Ver"] = AppEnvironment::appVersion.toStdString();
    body["OS"] = operatingSystemText().toStdString();
    return body;
}

QCoro::Task<> UsageStatistics::sendStatistics()
{
    RestClient client = createRestClient();
    co_await client.restPost(RequestBody::json(record()), QStringLiteral("/statistics"));
}
