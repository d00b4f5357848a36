/*
 * Picks one IPv4 address of this device as text: findLanAddress copies Qt's interfaces into plain
 * LanInterface values, and chooseLanAddress decides on those alone, so the choice also works on a
 * list built by hand.
 */
#include "app/transfer/lan_address.h"

#include <QNetworkInterface>

QString chooseLanAddress(const QList<LanInterface>& interfaces)
{
    QStringList found;
    for (const LanInterface& interface : interfaces) {
        if (!interface.up || interface.loopback)
            continue;
        for (const QHostAddress& address : interface.addresses) {
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
                found.append(address.toString());
        }
    }
    // List order decides only within a group: an address beginning "10." found ahead of one
    // beginning "192." still loses to it.
    for (const QString& address : found) {
        if (address.startsWith(QLatin1String("192.")))
            return address;
    }
    // value(0) accepts an empty list, where first() would not.
    return found.value(0);
}

QString findLanAddress()
{
    QList<LanInterface> interfaces;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        LanInterface item;
        item.up = interface.flags().testFlag(QNetworkInterface::IsUp);
        item.loopback = interface.flags().testFlag(QNetworkInterface::IsLoopBack);
        for (const QNetworkAddressEntry& entry : interface.addressEntries())
            item.addresses.append(entry.ip());
        interfaces.append(item);
    }
    return chooseLanAddress(interfaces);
}
