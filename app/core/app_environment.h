/*
 * Holds process-wide state in static members that other code fills and reads without an instance.
 * The connectivity tests all derive from one list, which starts as none, so the app counts as
 * offline until the list is replaced.
 */
#pragma once

#include "app/platform/connectivity.h"

#include <QList>
#include <QString>

// Process-wide values filled at start and read everywhere.
class AppEnvironment
{
public:
    static inline QString supportDir;
    static inline QString documentsDir;
    static inline QString cacheDir;
    static inline QString appVersion;
    static inline qint64 appBuildNumber = 0;
    static inline QList<ConnectivityKind> currentConnectivity{ConnectivityKind::none};

    static bool isOnline() { return !currentConnectivity.contains(ConnectivityKind::none); }
    static bool isOffline() { return !isOnline(); }
    // Mobile must be the sole usable link among the three tested: {mobile, wifi} answers false.
    static bool isMobileOnly()
    {
        return currentConnectivity.contains(ConnectivityKind::mobile) &&
               !currentConnectivity.contains(ConnectivityKind::wifi) &&
               !currentConnectivity.contains(ConnectivityKind::ethernet);
    }
};
