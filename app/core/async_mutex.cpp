#include "app/core/async_mutex.h"

#include <QCoreApplication>
#include <QMetaObject>

void AsyncMutex::release()
{
    if (m_waiters.empty()) {
        m_locked = false;
        return;
    }
    // The lock passes straight to the next waiter, which resumes in a later turn of the loop,
    // so a releasing holder never runs the next one inside its own stack.
    auto next = m_waiters.front();
    m_waiters.pop_front();
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [next]() { next.resume(); }, Qt::QueuedConnection);
    else
        next.resume();
}
