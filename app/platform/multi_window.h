#pragma once

#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>

// Receives the named messages sent to one window.
class WindowChannel : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    qint64 windowId = 0;

Q_SIGNALS:
    void messageReceived(qint64 fromWindowId, const QString& method, const QString& arguments);
};

// Creates further top-level windows in this process and carries messages between windows.
// The main window has id 0. A created window runs the module's entry with "multi_window",
// its id and the argument text.
class MultiWindow : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual qint64 createWindow(const QString& arguments) = 0;
    virtual void setFrame(qint64 windowId, const QRectF& frame) = 0;
    virtual void center(qint64 windowId) = 0;
    virtual void setTitle(qint64 windowId, const QString& title) = 0;
    virtual void show(qint64 windowId) = 0;
    virtual void close(qint64 windowId) = 0;
    virtual QList<qint64> windows() const = 0;
    // Queued: the message arrives in a later turn of the event loop.
    virtual void send(qint64 windowId, const QString& method, const QString& arguments) = 0;
    virtual WindowChannel* channel(qint64 windowId) const = 0;
};
