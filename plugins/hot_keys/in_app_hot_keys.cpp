#include "plugins/hot_keys/in_app_hot_keys.h"

#include "app/platform/plugin_registrar.h"

#include <QCoreApplication>
#include <QKeyEvent>

InAppHotKeys::InAppHotKeys(QObject* parent) : HotKeyService(parent)
{
    if (auto* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

void InAppHotKeys::registerHotKey(const HotKey& hotKey, std::function<void()> keyDown)
{
    unregisterHotKey(hotKey);
    m_keys.append({hotKey, std::move(keyDown)});
}

void InAppHotKeys::unregisterHotKey(const HotKey& hotKey)
{
    m_keys.removeIf([&](const auto& entry) { return entry.first == hotKey; });
}

void InAppHotKeys::unregisterAll()
{
    m_keys.clear();
}

QList<HotKey> InAppHotKeys::registeredHotKeys() const
{
    QList<HotKey> keys;
    for (const auto& entry : m_keys)
        keys << entry.first;
    return keys;
}

bool InAppHotKeys::eventFilter(QObject* watched, QEvent* event)
{
    // Only window-level key events: a widget's copy of the same press would fire twice.
    if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods =
            key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
        for (const auto& entry : m_keys) {
            if (entry.first.key == key->key() && entry.first.modifiers == mods) {
                if (!key->isAutoRepeat() && entry.second) {
                    auto callback = entry.second;
                    callback();
                }
                return true;
            }
        }
    }
    return HotKeyService::eventFilter(watched, event);
}

void registerHotKeysPlugin(PluginRegistrar& registrar, QObject* owner)
{
    registrar.provide<HotKeyService>(new InAppHotKeys(owner));
}
