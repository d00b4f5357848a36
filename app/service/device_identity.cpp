#include "app/service/device_identity.h"

#include "app/core/logger.h"
#include "app/core/preference_keys.h"
#include "app/core/time_utils.h"
#include "app/platform/device_info.h"
#include "app/platform/plugin_registrar.h"

#include <QOperatingSystemVersion>
#include <QRandomGenerator>
#include <QStringList>
#include <QSysInfo>

namespace {
// The app's own namespace for name-based ids; fixed for good, or every device id would change.
const QUuid kDeviceNamespace(QStringLiteral("{5b0c7e52-9d3a-4f61-8c2e-7a14d9b3e6f0}"));

// 100-ns intervals between 1582-10-15 and the Unix epoch.
constexpr quint64 kGregorianOffset = 0x01B21DD213814000ULL;
} // namespace

QString DeviceIdentity::deviceIdFromMachineId(const QString& machineId)
{
    return QUuid::createUuidV5(kDeviceNamespace, machineId).toString(QUuid::WithoutBraces);
}

QUuid DeviceIdentity::makeTimeBasedUuid()
{
    // Ids made in the same millisecond differ in the sub-millisecond count.
    static quint64 lastTicks = 0;
    quint64 ticks = static_cast<quint64>(nowMillis()) * 10000ULL + kGregorianOffset;
    if (ticks <= lastTicks)
        ticks = lastTicks + 1;
    lastTicks = ticks;

    auto* random = QRandomGenerator::system();
    const quint32 clockSequence = random->generate() & 0x3FFF;
    const quint64 node = random->generate64();
    return QUuid(static_cast<uint>(ticks & 0xFFFFFFFFULL), static_cast<ushort>((ticks >> 32) & 0xFFFF),
                 static_cast<ushort>(((ticks >> 48) & 0x0FFF) | 0x1000),
                 static_cast<uchar>(((clockSequence >> 8) & 0x3F) | 0x80),
                 static_cast<uchar>(clockSequence & 0xFF), static_cast<uchar>(((node >> 40) & 0xFF) | 0x01),
                 static_cast<uchar>((node >> 32) & 0xFF), static_cast<uchar>((node >> 24) & 0xFF),
                 static_cast<uchar>((node >> 16) & 0xFF), static_cast<uchar>((node >> 8) & 0xFF),
                 static_cast<uchar>(node & 0xFF));
}

QVariantMap DeviceIdentity::readDeviceData()
{
    auto* device = platformService<DeviceInfo>();
    if (!device) {
        const QVariantMap failed{
            {QStringLiteral("Error:"), QStringLiteral("Failed to get platform version.")}};
        logMessage(QStringLiteral("deviceData {Error:: Failed to get platform version.}"));
        return failed;
    }
    QVariantMap data;
    const QString machineId = device->machineId();
    if (!machineId.isEmpty())
        data.insert(QStringLiteral("deviceId"), deviceIdFromMachineId(machineId));
    const auto os = QOperatingSystemVersion::current();
    data.insert(QStringLiteral("computerName"), device->deviceName());
    data.insert(QStringLiteral("productName"), device->osVersion());
    data.insert(QStringLiteral("majorVersion"), os.majorVersion() < 0 ? 0 : os.majorVersion());
    data.insert(QStringLiteral("displayVersion"), QSysInfo::productVersion());
    data.insert(QStringLiteral("buildNumber"), QSysInfo::kernelVersion());

    // The id itself stays out of the log: it follows the user across installations.
    QStringList logged;
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        if (it.key() != QLatin1String("deviceId"))
            logged << it.key() + QStringLiteral(": ") + it.value().toString();
    }
    logMessage(QStringLiteral("deviceData {") + logged.join(QStringLiteral(", ")) + QLatin1Char('}'));
    return data;
}

QString DeviceIdentity::getDeviceId()
{
    QString id = readDeviceData().value(QStringLiteral("deviceId")).toString();
    if (id.isEmpty())
        id = PrefKeys::DeviceId.get();
    if (id.isEmpty()) {
        id = makeTimeBasedUuid().toString(QUuid::WithoutBraces);
        PrefKeys::DeviceId.set(id);
    }
    return id;
}
