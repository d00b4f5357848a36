#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

// A 10 ms timer on the event loop that remembers the longest wait between two of its ticks: the
// longest time the loop was kept from painting or taking input while the probe ran.
class EventLoopProbe
{
public:
    static constexpr int kTickMs = 10;

    EventLoopProbe()
    {
        m_timer.setInterval(kTickMs);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() {
            m_longest = std::max(m_longest, m_sinceTick.restart());
            ++m_ticks;
        });
        m_sinceTick.start();
        m_timer.start();
    }

    // Counts the wait since the last tick too, so a stall that is still going shows.
    qint64 longestStallMs() const { return std::max(m_longest, m_sinceTick.elapsed()); }
    int ticks() const { return m_ticks; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
    int m_ticks = 0;
};
