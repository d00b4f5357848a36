#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

// Ticks every 10 ms on the event loop of the thread that made it and keeps the longest gap
// between two ticks: work that holds the loop shows as a gap as long as the hold.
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
    // The longest gap so far, the one still open included.
    qint64 longestStallMs() const { return std::max(m_longest, m_sinceTick.elapsed()); }
    int ticks() const { return m_ticks; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
    int m_ticks = 0;
};
