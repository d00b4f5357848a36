#pragma once

#include "app/platform/device_info.h"

// Folders from Qt's standard locations; the package's version from the build.
class LinuxDeviceInfo : public DeviceInfo
{
    Q_OBJECT
public:
    LinuxDeviceInfo(QString version, QString buildNumber, QObject* parent = nullptr);
    std::optional<QString> applicationSupportDirectory() override;
    std::optional<QString> documentsDirectory() override;
    std::optional<QString> cacheDirectory() override;
    QString appVersion() override { return m_version; }
    QString buildNumber() override { return m_buildNumber; }
    QString osName() override;
    QString osVersion() override;
    QString deviceName() override;
    QString machineId() override;

private:
    QString m_version;
    QString m_buildNumber;
};

void registerDeviceInfoPlugin(class PluginRegistrar& registrar, QObject* owner, const QString& version,
                              const QString& buildNumber);
