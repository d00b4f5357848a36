#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <typeinfo>

class BaseController;

// Controllers by type. A lazy factory makes its controller at the first look-up; the first
// registration of a type wins, so a rebuilt page finds the controller that is running.
// It also holds the interfaces a lower floor declares and a higher room serves: the latest
// serving wins, since a rebuilt main page serves its panels anew.
class Registry
{
public:
    template <class I> static void serve(std::shared_ptr<I> service)
    {
        if (service)
            services().insert(serviceKeyOf<I>(), std::static_pointer_cast<void>(service));
        else
            services().remove(serviceKeyOf<I>());
    }

    // The one serving the interface, or null: the caller then hides what needs it.
    template <class I> static std::shared_ptr<I> service()
    {
        const auto it = services().constFind(serviceKeyOf<I>());
        if (it == services().cend())
            return {};
        return std::static_pointer_cast<I>(*it);
    }

    template <class I> static bool isServed() { return services().contains(serviceKeyOf<I>()); }

    template <class I> static void withdraw() { services().remove(serviceKeyOf<I>()); }

    // Serves an interface while it lives and withdraws it after, for a test or a page.
    template <class I> class Serving
    {
    public:
        explicit Serving(std::shared_ptr<I> service) : m_service(std::move(service))
        {
            Registry::serve<I>(m_service);
        }
        ~Serving()
        {
            if (Registry::service<I>() == m_service)
                Registry::withdraw<I>();
        }
        Serving(const Serving&) = delete;
        Serving& operator=(const Serving&) = delete;

    private:
        std::shared_ptr<I> m_service;
    };

    template <class T> static T* put(std::function<T*()> factory)
    {
        const QString key = keyOf<T>();
        if (!entries().contains(key))
            entries().insert(key, Entry{{}, [factory]() -> QObject* { return factory(); }});
        return nullptr;
    }

    // Registers a made controller and runs its start hook at once; a registered one wins
    // and the given one is deleted.
    template <class T> static T* putInstance(T* instance)
    {
        const QString key = keyOf<T>();
        if (auto existing = find<T>()) {
            if (existing != instance)
                delete instance;
            return existing;
        }
        entries().insert(key, Entry{instance, {}});
        started(instance);
        return instance;
    }

    template <class T> static T* find()
    {
        const QString key = keyOf<T>();
        auto it = entries().find(key);
        if (it == entries().end())
            return nullptr;
        if (!it->instance && it->factory) {
            QObject* made = it->factory();
            it = entries().find(key);
            it->instance = made;
            started(made);
        }
        return qobject_cast<T*>(it->instance.data());
    }

    template <class T> static bool isRegistered() { return entries().contains(keyOf<T>()); }

    // Runs the close hook and forgets the controller (a page that closes).
    template <class T> static void remove()
    {
        const QString key = keyOf<T>();
        auto it = entries().find(key);
        if (it == entries().end())
            return;
        QPointer<QObject> instance = it->instance;
        entries().erase(it);
        closed(instance);
    }

    // Closes every controller and forgets every served interface (the end of a test).
    static void clear();

private:
    struct Entry
    {
        QPointer<QObject> instance;
        std::function<QObject*()> factory;
    };
    template <class T> static QString keyOf() { return QString::fromLatin1(T::staticMetaObject.className()); }
    template <class I> static QByteArray serviceKeyOf() { return QByteArray(typeid(I).name()); }
    static QHash<QString, Entry>& entries();
    static QHash<QByteArray, std::shared_ptr<void>>& services();
    static void started(QObject* controller);
    static void closed(QObject* controller);
};
