/*
 * Queues typed events and hands them to subscribers from the event loop. Each post stores one
 * event and schedules one call, and each such call delivers at most the front event. Types are
 * erased to a type_index and a void pointer, and matching on the index is what makes the cast back
 * in the subscriber's wrapper valid.
 */
#include "app/core/event_bus.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>

EventBus::EventBus(QObject* parent) : QObject(parent) {}

EventBus& EventBus::instance()
{
    // Never deleted, so the bus stays usable while other static objects are torn down.
    static EventBus* bus = new EventBus();
    return *bus;
}

void EventBus::enqueue(std::type_index type, std::shared_ptr<const void> event)
{
    m_queue.push_back(Posted{type, std::move(event)});
    // One queued call per event keeps posting order: the loop runs queued calls first-in first-out.
    const auto generation = m_generation;
    // The generation ties the call to its own event. Without it, a call left over from before
    // reset() would deliver an event posted afterwards ahead of its turn.
    QMetaObject::invokeMethod(
        this,
        [this, generation]() {
            if (generation == m_generation)
                deliverNext();
        },
        Qt::QueuedConnection);
}

quint64 EventBus::addSubscriber(std::type_index type, QObject* context,
                                std::function<void(const void*)> callback)
{
    // hasContext records whether a context was given at all, since a null QPointer alone cannot
    // tell "none" from "already destroyed".
    auto subscriber = std::make_shared<Subscriber>(
        Subscriber{m_nextId++, type, context, context != nullptr, std::move(callback)});
    const quint64 id = subscriber->id;
    m_subscribers.push_back(subscriber);
    if (context)
        connect(context, &QObject::destroyed, this, [this, id]() { cancel(id); });
    return id;
}

void EventBus::cancel(quint64 subscriptionId)
{
    // An unknown or already cancelled id removes nothing, so the destroyed signal may follow an
    // explicit cancel.
    m_subscribers.erase(std::remove_if(m_subscribers.begin(), m_subscribers.end(),
                                       [subscriptionId](const auto& s) { return s->id == subscriptionId; }),
                        m_subscribers.end());
}

int EventBus::subscriberCount() const
{
    return static_cast<int>(m_subscribers.size());
}

void EventBus::reset()
{
    ++m_generation;
    m_queue.clear();
    m_subscribers.clear();
}

void EventBus::deliverNext()
{
    if (m_queue.empty())
        return;
    // Taken off the queue before any callback runs, so a callback that posts or resets cannot
    // disturb the event being delivered.
    Posted posted = std::move(m_queue.front());
    m_queue.pop_front();
    // A snapshot, so a subscriber that subscribes, cancels or dies during a call changes
    // nothing for the others of this event.
    const auto snapshot = m_subscribers;
    for (const auto& subscriber : snapshot) {
        if (subscriber->type != posted.type)
            continue;
        if (subscriber->hasContext && subscriber->context.isNull())
            continue;
        // A subscriber cancelled by an earlier callback is still in the snapshot and must be
        // skipped. One added during delivery is not in it and first hears the next event.
        const bool stillSubscribed = std::any_of(m_subscribers.begin(), m_subscribers.end(),
                                                 [&](const auto& s) { return s.get() == subscriber.get(); });
        if (!stillSubscribed)
            continue;
        subscriber->callback(posted.event.get());
    }
}
