#pragma once

#include "app/platform/hot_key_service.h"

#include <QList>
#include <utility>

// Hot keys of the "inapp" scope: an application event filter that sees every key press in a
// window of the app. Nothing is grabbed from the desktop.
class InAppHotKeys : public HotKeyService
{
    Q_OBJECT
public:
    explicit InAppHotKeys(QObject* parent = nullptr);
    void registerHotKey(const HotKey& hotKey, std::function<void()> keyDown) override;
    void unregisterHotKey(const HotKey& hotKey) override;
    void unregisterAll() override;
    QList<HotKey> registeredHotKeys() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<std::pair<HotKey, std::function<void()>>> m_keys;
};

void registerHotKeysPlugin(class PluginRegistrar& registrar, QObject* owner);
