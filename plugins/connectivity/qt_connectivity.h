#pragma once

#include "app/platform/connectivity.h"

class QNetworkInformation;

// Connectivity from Qt's network information backend (NetworkManager on Linux). Without a
// backend, or while it cannot tell, the device counts as online.
class QtConnectivity : public Connectivity
{
    Q_OBJECT
public:
    explicit QtConnectivity(QObject* parent = nullptr);
    std::optional<QList<ConnectivityKind>> checkConnectivity(QString* error) override;

private:
    QList<ConnectivityKind> currentKinds() const;
    QNetworkInformation* m_info = nullptr;
};

void registerConnectivityPlugin(class PluginRegistrar& registrar, QObject* owner);
