#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QWidget;

// Holds the platform services of one window, looked up by interface type. The host fills it
// in a fixed order; tests fill it with fakes.
class PluginRegistrar
{
public:
    template <class T> void provide(T* implementation)
    {
        const QString name = QString::fromLatin1(T::staticMetaObject.className());
        if (!m_services.contains(name))
            m_order.append(name);
        m_services.insert(name, implementation);
    }

    template <class T> T* find() const
    {
        const auto it = m_services.constFind(QString::fromLatin1(T::staticMetaObject.className()));
        return it == m_services.constEnd() ? nullptr : qobject_cast<T*>(it.value().data());
    }

    QStringList registrationOrder() const { return m_order; }
    void clear()
    {
        m_services.clear();
        m_order.clear();
    }

    // The registrar of the main window; projection windows get their own.
    static PluginRegistrar* mainRegistrar();
    static void setMainRegistrar(PluginRegistrar* registrar);

private:
    QHash<QString, QPointer<QObject>> m_services;
    QStringList m_order;
};

// What the host hands to the module's entry: its top-level window and the registrar of its plugins.
struct HostContext
{
    QWidget* window = nullptr;
    PluginRegistrar* registrar = nullptr;
};

template <class T> T* platformService()
{
    auto* registrar = PluginRegistrar::mainRegistrar();
    return registrar ? registrar->find<T>() : nullptr;
}
