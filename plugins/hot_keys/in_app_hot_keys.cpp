#include "plugins/hot_keys/in_app_hot_keys.h"

#include "app/platform/plugin_registrar.h"
#include "plugins/hot_keys/hid_usage_keys.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace {
constexpr Qt::KeyboardModifiers kMatchedModifiers =
    Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier | Qt::KeypadModifier;

// A focused text input keeps its editing keys.
bool textInputKeeps(const HotKey& hotKey)
{
    QObject* focus = QGuiApplication::focusObject();
    if (!focus)
        return false;
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(focus, &query);
    if (!query.value(Qt::ImEnabled).toBool())
        return false;
    const Qt::KeyboardModifiers mods = hotKey.modifiers & ~Qt::KeypadModifier;
    switch (hotKey.key) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_QuoteLeft:
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return mods == Qt::ControlModifier;
    default:
        return false;
    }
}

// A sheet, or any layer that says so, keeps every key while the focus lies in it.
bool layerKeepsKeys()
{
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (widget->property("keepsHotKeys").toBool())
            return true;
    }
    return false;
}

// Only the app's main kind of window answers: a dialog or a menu keeps its keys.
bool windowTakesHotKeys(QObject* watched)
{
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window || QGuiApplication::modalWindow())
        return false;
    const Qt::WindowType type = window->type();
    return (type == Qt::Window || type == Qt::Widget) && window->isActive();
}
} // namespace

InAppHotKeys::InAppHotKeys(QObject* parent) : HotKeyService(parent)
{
    if (auto* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

void InAppHotKeys::registerHotKey(const HotKey& hotKey, std::function<void()> keyDown)
{
    HotKey mapped = hotKey;
    if (hotKey.usage != 0) {
        const auto key = keyForHidUsage(hotKey.usage);
        if (!key)
            return;
        mapped.key = key->key;
        mapped.modifiers = hotKey.modifiers | (key->keypad ? Qt::KeypadModifier : Qt::NoModifier);
    }
    unregisterHotKey(mapped);
    m_keys.append({mapped, std::move(keyDown)});
    // The filter installed last runs first: a registered key acts before the media-key feed
    // turns the same press into a channel message, so one press runs one action.
    if (auto* app = QCoreApplication::instance()) {
        app->removeEventFilter(this);
        app->installEventFilter(this);
    }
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
    if (event->type() == QEvent::KeyPress && watched->isWindowType() && windowTakesHotKeys(watched) &&
        !layerKeepsKeys()) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & kMatchedModifiers;
        for (const auto& entry : m_keys) {
            if (entry.first.key == key->key() && entry.first.modifiers == mods) {
                if (textInputKeeps(entry.first))
                    break;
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
