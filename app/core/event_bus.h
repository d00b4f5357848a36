#pragma once

#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

// Carries app events between controllers that do not know each other. Delivery is
// asynchronous and in posting order, to the subscribers present at delivery, in the order
// they subscribed. Every subscription is tied to a context object and ends with it.
class EventBus : public QObject
{
    Q_OBJECT
public:
    static EventBus& instance();

    template <class T> void post(T event)
    {
        auto holder = std::make_shared<T>(std::move(event));
        enqueue(std::type_index(typeid(T)), std::shared_ptr<const void>(holder, holder.get()));
    }

    // Returns a subscription id that cancel() takes.
    template <class T> quint64 subscribe(QObject* context, std::function<void(const T&)> callback)
    {
        return addSubscriber(
            std::type_index(typeid(T)), context,
            [callback = std::move(callback)](const void* event) { callback(*static_cast<const T*>(event)); });
    }

    void cancel(quint64 subscriptionId);
    int subscriberCount() const;
    // Drops queued events and subscribers (tests only).
    void reset();

private:
    struct Subscriber
    {
        quint64 id = 0;
        std::type_index type;
        QPointer<QObject> context;
        bool hasContext = false;
        std::function<void(const void*)> callback;
    };
    struct Posted
    {
        std::type_index type;
        std::shared_ptr<const void> event;
    };

    explicit EventBus(QObject* parent = nullptr);
    void enqueue(std::type_index type, std::shared_ptr<const void> event);
    quint64 addSubscriber(std::type_index type, QObject* context, std::function<void(const void*)> callback);
    void deliverNext();

    std::vector<std::shared_ptr<Subscriber>> m_subscribers;
    std::deque<Posted> m_queue;
    quint64 m_nextId = 1;
    quint64 m_generation = 0;
};

// A filtered view of the bus: the events of one class.
template <class T> class EventStream
{
public:
    quint64 subscribe(QObject* context, std::function<void(const T&)> callback) const
    {
        return EventBus::instance().subscribe<T>(context, std::move(callback));
    }
};

template <class T> void postAppEvent(T event)
{
    EventBus::instance().post(std::move(event));
}

template <class T> EventStream<T> eventsOfType()
{
    return {};
}
