#pragma once

#include <QObject>
#include <QString>
#include <optional>

// The user's folders and what the device and the installed package say of themselves.
class DeviceInfo : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual std::optional<QString> applicationSupportDirectory() = 0;
    virtual std::optional<QString> documentsDirectory() = 0;
    virtual std::optional<QString> cacheDirectory() = 0;
    virtual QString appVersion() = 0;
    virtual QString buildNumber() = 0;
    virtual QString osName() = 0;
    virtual QString osVersion() = 0;
    virtual QString deviceName() = 0;
    // A stable identifier of this machine, "" when there is none.
    virtual QString machineId() = 0;
};
