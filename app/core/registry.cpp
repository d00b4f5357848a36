/*
 * Holds the shared controllers and services in maps built at first use, and runs the start and
 * close steps of controllers.
 */
#include "app/core/registry.h"

#include "app/core/base_controller.h"

QHash<QString, Registry::Entry>& Registry::entries()
{
    static QHash<QString, Entry> map;
    return map;
}

QHash<QByteArray, std::shared_ptr<void>>& Registry::services()
{
    static QHash<QByteArray, std::shared_ptr<void>> map;
    return map;
}

void Registry::started(QObject* controller)
{
    if (auto* base = qobject_cast<BaseController*>(controller))
        base->start();
}

void Registry::closed(QObject* controller)
{
    if (auto* base = qobject_cast<BaseController*>(controller)) {
        base->close();
        // Deleted from the event loop, so calls still running on the controller can finish.
        base->deleteLater();
    }
}

void Registry::clear()
{
    // The map is emptied before any close() runs, so a controller that looks itself up then finds
    // nothing. The services in served live until this function returns, after each close().
    const auto all = entries();
    entries().clear();
    // Moved out first: a service that dies may look the registry up.
    const auto served = std::move(services());
    services().clear();
    for (const auto& entry : all)
        closed(entry.instance);
}
