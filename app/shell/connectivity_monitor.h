#pragma once

#include "app/platform/connectivity.h"

#include <QObject>

// Keeps AppEnvironment::currentConnectivity up to date. A platform without a backend, or one
// that cannot tell, counts as online and is listened to, so a later real state replaces that.
class ConnectivityMonitor : public QObject
{
    Q_OBJECT
public:
    static ConnectivityMonitor& instance();
    void start(Connectivity* connectivity);
    void onConnectivityChanged(const QList<ConnectivityKind>& kinds);

Q_SIGNALS:
    void changed();

private:
    using QObject::QObject;
};
