#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

// What the address choice needs of one network interface.
struct LanInterface
{
    bool up = true;
    bool loopback = false;
    QList<QHostAddress> addresses;
};

// The first IPv4 address beginning "192.", else the first IPv4 address; loopback and down
// interfaces are skipped. "" when there is none.
QString chooseLanAddress(const QList<LanInterface>& interfaces);
// The same over this device's interfaces.
QString findLanAddress();
