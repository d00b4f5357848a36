#include "app/viewer/auto_scroll.h"

#include "app/viewer/score_scroll_target.h"

AutoScroll::AutoScroll(TargetSource target, QObject* parent) : QObject(parent), m_target(std::move(target))
{
    // A child timer dies with its owner, so no tick reaches a closed score screen.
    m_timer.setInterval(kTickMillis);
    connect(&m_timer, &QTimer::timeout, this, &AutoScroll::tick);
}

void AutoScroll::digitPressed(int digit)
{
    if (digit < 0 || digit > 9)
        return;
    if (digit == 0) {
        m_timer.stop();
        return;
    }
    if (!m_timer.isActive()) {
        m_timer.start();
        ++m_timerStarts;
    }
    m_speed = 2.0 * digit;
}

void AutoScroll::tick()
{
    ScoreScrollTarget* target = m_target ? m_target() : nullptr;
    if (!target)
        return;
    if (!scrollByAnimated(*target, m_speed))
        m_timer.stop();
}

bool AutoScroll::scrollByAnimated(ScoreScrollTarget& target, double distance)
{
    const double to = target.scrollOffset() + distance;
    target.animateScrollTo(to, kTickMillis);
    return to < target.maxScrollOffset();
}
