/*
 * Maps each connectivity kind to a fixed lowercase name.
 */
#include "app/platform/connectivity.h"

QString connectivityKindName(ConnectivityKind kind)
{
    switch (kind) {
    case ConnectivityKind::none:
        return QStringLiteral("none");
    case ConnectivityKind::wifi:
        return QStringLiteral("wifi");
    case ConnectivityKind::mobile:
        return QStringLiteral("mobile");
    case ConnectivityKind::ethernet:
        return QStringLiteral("ethernet");
    case ConnectivityKind::vpn:
        return QStringLiteral("vpn");
    case ConnectivityKind::bluetooth:
        return QStringLiteral("bluetooth");
    case ConnectivityKind::other:
        return QStringLiteral("other");
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // about an unhandled new kind.
    return QStringLiteral("other");
}
