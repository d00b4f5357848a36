#pragma once

#include <QObject>
#include <QString>
#include <functional>

struct HotKey
{
    int key = 0; // Qt::Key
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString scope = QStringLiteral("inapp"); // only keys pressed in a window of the app
    QString identifier;
    // The physical key as USB HID usage page << 16 | usage; the service maps it to the Qt key,
    // with Qt::KeypadModifier for a number-pad key. 0: key is used as given.
    quint32 usage = 0;

    bool operator==(const HotKey& other) const { return key == other.key && modifiers == other.modifiers; }
};

// Hot keys that fire while a window of the app has the focus.
class HotKeyService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void registerHotKey(const HotKey& hotKey, std::function<void()> keyDown) = 0;
    virtual void unregisterHotKey(const HotKey& hotKey) = 0;
    virtual void unregisterAll() = 0;
    virtual QList<HotKey> registeredHotKeys() const = 0;
};
