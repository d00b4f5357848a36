#pragma once

#include <QList>
#include <QObject>
#include <QRectF>
#include <optional>

struct ScreenInfo
{
    QRectF frame;        // in the platform's screen coordinates
    QRectF visibleFrame; // the frame without panels and docks
    double scaleFactor = 1.0;
};

// The displays of the computer, in the platform's order, and the one holding the main window.
class ScreenList : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QList<ScreenInfo> screens() const = 0;
    // Absent when the platform cannot tell.
    virtual std::optional<ScreenInfo> mainWindowScreen() const = 0;

Q_SIGNALS:
    // A display went away; frame is where it was.
    void screenRemoved(const QRectF& frame);
};
