#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class ScoreScrollTarget;

// The score's automatic scroll, set with Ctrl and a digit: 0 stops it, 1 to 9 run it at twice
// the digit in logical pixels every 300 ms. It stops by itself at the end of the score; while
// the score view is off screen its ticks do nothing.
class AutoScroll : public QObject
{
    Q_OBJECT
public:
    using TargetSource = std::function<ScoreScrollTarget*()>;
    explicit AutoScroll(TargetSource target, QObject* parent = nullptr);

    void digitPressed(int digit);
    void tick();

    bool isRunning() const { return m_timer.isActive(); }
    double speed() const { return m_speed; }
    int timerStarts() const { return m_timerStarts; }

    static constexpr int kTickMillis = 300;
    // Moves by the distance over 300 ms; answers whether the target lies short of the end.
    static bool scrollByAnimated(ScoreScrollTarget& target, double distance);

private:
    TargetSource m_target;
    QTimer m_timer;
    double m_speed = 10.0;
    int m_timerStarts = 0;
};
