#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <nlohmann/json.hpp>

// The one anonymous usage record a start posts to "/statistics".
namespace UsageStatistics {
inline constexpr const char* kAppName = "VelmoraLinux";
// "Linux " and the distribution's name and version.
QString operatingSystemText();
// {"DeviceId", "AppName", "Ver", "OS"}, in that order.
nlohmann::ordered_json record();
// Posts the record; the start sequence calls it once. The reply is not looked at and a failure says nothing.
QCoro::Task<> sendStatistics();
} // namespace UsageStatistics
