#pragma once

#include <QString>
#include <QUuid>
#include <QVariantMap>

// The identifier of this installation that accompanies an SMS request and the statistics.
namespace DeviceIdentity {
// The platform's device information: "deviceId" (a name-based UUID of the machine id, never the
// raw id), "computerName", "productName", "majorVersion", "displayVersion", "buildNumber";
// {"Error:": "Failed to get platform version."} when the platform cannot be asked.
QVariantMap readDeviceData();
// The platform's id, else the stored "DeviceId", else a new time-based UUID that is stored
// there. Never empty.
QString getDeviceId();

// Version 5 of the machine id in the app's namespace: the same 36-character form as the fallback.
QString deviceIdFromMachineId(const QString& machineId);
// Version 1 with a random node (multicast bit set), so no network address leaves the machine.
QUuid makeTimeBasedUuid();
} // namespace DeviceIdentity
