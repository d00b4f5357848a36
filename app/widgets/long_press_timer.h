#pragma once

#include <QTimer>

class QInputEvent;

// The timer of a long press. It fires while the button is still held; a busy event loop may
// hand over the release before the timer's turn, so the release also reads the events' own times.
class LongPressTimer : public QTimer
{
    Q_OBJECT
public:
    explicit LongPressTimer(int millis, QObject* parent = nullptr);

    // Starts timing the press.
    void startAt(const QInputEvent* press);
    // Stops timing; true when the release came the long-press time or more after the press while
    // the timer still waited, so the caller acts on the long press itself.
    bool stopAt(const QInputEvent* release);

private:
    quint64 m_pressTimestamp = 0;
};
