#pragma once

#include <QObject>

// The scroll position of the main score view, as the score screen's keys move it. The view
// owns it; the controller holds it only while the view lives.
class ScoreScrollTarget : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual double scrollOffset() const = 0;
    virtual double maxScrollOffset() const = 0;
    // Animates over the given time on the ease-out curve (0, 0, 0.58, 1).
    virtual void animateScrollTo(double offset, int durationMs) = 0;
};
