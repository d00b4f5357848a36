#pragma once

// <deque> first: moc cannot read <coroutine> as the first standard header it meets.
#include <deque>

#include <coroutine>

// A first-come-first-served lock for coroutines on the UI thread. Not re-entrant: a holder
// that locks again waits for itself for ever.
class AsyncMutex
{
public:
    class Guard
    {
    public:
        Guard() = default;
        explicit Guard(AsyncMutex* mutex) : m_mutex(mutex) {}
        Guard(Guard&& other) noexcept : m_mutex(other.m_mutex) { other.m_mutex = nullptr; }
        Guard& operator=(Guard&& other) noexcept
        {
            if (this != &other) {
                unlock();
                m_mutex = other.m_mutex;
                other.m_mutex = nullptr;
            }
            return *this;
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        ~Guard() { unlock(); }

        void unlock()
        {
            if (m_mutex) {
                auto* mutex = m_mutex;
                m_mutex = nullptr;
                mutex->release();
            }
        }
        bool ownsLock() const { return m_mutex != nullptr; }

    private:
        AsyncMutex* m_mutex = nullptr;
    };

    class LockAwaiter
    {
    public:
        explicit LockAwaiter(AsyncMutex& mutex) : m_mutex(mutex) {}
        bool await_ready() { return m_mutex.tryAcquire(); }
        void await_suspend(std::coroutine_handle<> handle) { m_mutex.m_waiters.push_back(handle); }
        Guard await_resume() { return Guard(&m_mutex); }

    private:
        AsyncMutex& m_mutex;
    };

    AsyncMutex() = default;
    AsyncMutex(const AsyncMutex&) = delete;
    AsyncMutex& operator=(const AsyncMutex&) = delete;

    // co_await mutex.lock() gives a Guard that releases the lock when it goes.
    LockAwaiter lock() { return LockAwaiter(*this); }
    // Takes the lock at once when it is free.
    Guard tryLock() { return tryAcquire() ? Guard(this) : Guard(); }
    bool isLocked() const { return m_locked; }
    int waiting() const { return static_cast<int>(m_waiters.size()); }

private:
    bool tryAcquire()
    {
        if (m_locked)
            return false;
        m_locked = true;
        return true;
    }
    void release();

    bool m_locked = false;
    std::deque<std::coroutine_handle<>> m_waiters;
};
