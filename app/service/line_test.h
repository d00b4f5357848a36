#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

// The settings page's "测试线路": a base URL that every default-host call uses first, kept
// only when the service's host list can be fetched through it.
namespace LineTest {
// Opens the text sheet with the current test host; onApplied gets the host that was kept.
void editTestApiHost(std::function<void(const QString&)> onApplied);
// Answers whether the sheet closes: true when the host list came through the new host.
QCoro::Task<bool> applyTestApiHost(QString host, std::function<void(const QString&)> onApplied);
} // namespace LineTest
