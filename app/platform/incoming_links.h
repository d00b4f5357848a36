#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The links that open the app: the one on this start's command line and those a later start
// hands over. Anything that is no link of the app's scheme arrives as linkRejected.
class IncomingLinks : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // The links that arrived before anyone listened; asking empties the list.
    virtual QStringList takePendingLinks() = 0;

Q_SIGNALS:
    void linkReceived(const QString& link);
    void linkRejected();
};
