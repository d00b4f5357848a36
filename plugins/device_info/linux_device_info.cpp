#include "plugins/device_info/linux_device_info.h"

#include "app/platform/plugin_registrar.h"

#include <QDir>
#include <QStandardPaths>
#include <QSysInfo>

namespace {
std::optional<QString> writable(QStandardPaths::StandardLocation location)
{
    const QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty())
        return std::nullopt;
    return QDir::cleanPath(path);
}
} // namespace

LinuxDeviceInfo::LinuxDeviceInfo(QString version, QString buildNumber, QObject* parent)
    : DeviceInfo(parent), m_version(std::move(version)), m_buildNumber(std::move(buildNumber))
{
}

std::optional<QString> LinuxDeviceInfo::applicationSupportDirectory()
{
    return writable(QStandardPaths::AppDataLocation);
}

std::optional<QString> LinuxDeviceInfo::documentsDirectory()
{
    return writable(QStandardPaths::DocumentsLocation);
}

std::optional<QString> LinuxDeviceInfo::cacheDirectory()
{
    return writable(QStandardPaths::CacheLocation);
}

QString LinuxDeviceInfo::osName()
{
    return QSysInfo::productType();
}

QString LinuxDeviceInfo::osVersion()
{
    return QSysInfo::prettyProductName();
}

QString LinuxDeviceInfo::deviceName()
{
    return QSysInfo::machineHostName();
}

QString LinuxDeviceInfo::machineId()
{
    return QString::fromLatin1(QSysInfo::machineUniqueId());
}

void registerDeviceInfoPlugin(PluginRegistrar& registrar, QObject* owner, const QString& version,
                              const QString& buildNumber)
{
    registrar.provide<DeviceInfo>(new LinuxDeviceInfo(version, buildNumber, owner));
}
