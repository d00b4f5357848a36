/*
 * Measures a long press both by a single-shot timer and by the input events' own timestamps.
 */
#include "app/widgets/long_press_timer.h"

#include <QInputEvent>

LongPressTimer::LongPressTimer(int millis, QObject* parent) : QTimer(parent)
{
    setSingleShot(true);
    setInterval(millis);
}

void LongPressTimer::startAt(const QInputEvent* press)
{
    m_pressTimestamp = press->timestamp();
    start();
}

bool LongPressTimer::stopAt(const QInputEvent* release)
{
    // Read before stop() clears it; after a timeout it is false, so one press isn't reported
    // twice.
    const bool timing = isActive();
    stop();
    return timing && release->timestamp() - m_pressTimestamp >= quint64(interval());
}
