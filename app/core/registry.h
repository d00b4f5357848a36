#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <typeinfo>

class BaseController;

// Controllers by type. A lazy factory makes its controller at the first look-up; the first
// registration of a type wins, so a rebuilt page finds the controller that is running.
class Registry
{
public:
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

    // Closes every controller (the end of a test).
    static void clear();

private:
    struct Entry
    {
        QPointer<QObject> instance;
        std::function<QObject*()> factory;
    };
    template <class T> static QString keyOf() { return QString::fromLatin1(T::staticMetaObject.className()); }
    static QHash<QString, Entry>& entries();
    static void started(QObject* controller);
    static void closed(QObject* controller);
};
