/*
 * Copies the backend's state into AppEnvironment::currentConnectivity, once in start() and again
 * at every change signal. Only a later change emits changed(); the first reading is stored
 * silently.
 */
#include "app/shell/connectivity_monitor.h"

#include "app/core/app_environment.h"
#include "app/core/logger.h"

#include <QCoreApplication>

ConnectivityMonitor& ConnectivityMonitor::instance()
{
    // The application object owns the monitor, so instance() is for use while that object lives.
    static auto* monitor = new ConnectivityMonitor(QCoreApplication::instance());
    return *monitor;
}

void ConnectivityMonitor::start(Connectivity* connectivity)
{
    if (!connectivity) {
        logError(QStringLiteral("initConnectivity"),
                 QStringLiteral("no connectivity backend; counting as online"));
        AppEnvironment::currentConnectivity = {ConnectivityKind::other};
        return;
    }
    QString error;
    const auto kinds = connectivity->checkConnectivity(&error);
    if (kinds)
        AppEnvironment::currentConnectivity = *kinds;
    else {
        logError(QStringLiteral("initConnectivity"), error);
        AppEnvironment::currentConnectivity = {ConnectivityKind::other};
    }
    // Connected even after a failed check, so a later report replaces the assumed state. The
    // unique connection keeps a repeated start() from handling each change twice.
    connect(connectivity, &Connectivity::connectivityChanged, this,
            &ConnectivityMonitor::onConnectivityChanged, Qt::UniqueConnection);
}

void ConnectivityMonitor::onConnectivityChanged(const QList<ConnectivityKind>& kinds)
{
    AppEnvironment::currentConnectivity = kinds;
    QStringList names;
    for (auto kind : kinds)
        names << connectivityKindName(kind);
    logMessage(QStringLiteral("Connectivity changed: [") + names.join(QStringLiteral(", ")) +
               QLatin1Char(']'));
    // Emitted after the new state is stored, so slots can read it from AppEnvironment.
    Q_EMIT changed();
}
