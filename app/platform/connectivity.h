#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

enum class ConnectivityKind
{
    none,
    wifi,
    mobile,
    ethernet,
    vpn,
    bluetooth,
    other
};

QString connectivityKindName(ConnectivityKind kind);

// The device's network connectivity, as the platform reports it.
class Connectivity : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // The current kinds; nullopt with an error text when the platform cannot be asked.
    virtual std::optional<QList<ConnectivityKind>> checkConnectivity(QString* error) = 0;

Q_SIGNALS:
    void connectivityChanged(const QList<ConnectivityKind>& kinds);
};
