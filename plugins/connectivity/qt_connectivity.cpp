#include "plugins/connectivity/qt_connectivity.h"

#include "app/platform/plugin_registrar.h"

#include <QNetworkInformation>

QtConnectivity::QtConnectivity(QObject* parent) : Connectivity(parent)
{
    if (QNetworkInformation::loadDefaultBackend())
        m_info = QNetworkInformation::instance();
    if (m_info) {
        auto notify = [this]() { Q_EMIT connectivityChanged(currentKinds()); };
        connect(m_info, &QNetworkInformation::reachabilityChanged, this, notify);
        connect(m_info, &QNetworkInformation::transportMediumChanged, this, notify);
    }
}

QList<ConnectivityKind> QtConnectivity::currentKinds() const
{
    if (!m_info)
        return {ConnectivityKind::other};
    switch (m_info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
        return {ConnectivityKind::none};
    case QNetworkInformation::Reachability::Unknown:
        return {ConnectivityKind::other};
    default:
        break;
    }
    switch (m_info->transportMedium()) {
    case QNetworkInformation::TransportMedium::WiFi:
        return {ConnectivityKind::wifi};
    case QNetworkInformation::TransportMedium::Cellular:
        return {ConnectivityKind::mobile};
    case QNetworkInformation::TransportMedium::Ethernet:
        return {ConnectivityKind::ethernet};
    case QNetworkInformation::TransportMedium::Bluetooth:
        return {ConnectivityKind::bluetooth};
    default:
        return {ConnectivityKind::other};
    }
}

std::optional<QList<ConnectivityKind>> QtConnectivity::checkConnectivity(QString* error)
{
    Q_UNUSED(error);
    return currentKinds();
}

void registerConnectivityPlugin(PluginRegistrar& registrar, QObject* owner)
{
    registrar.provide<Connectivity>(new QtConnectivity(owner));
}
