#pragma once

#include <QObject>

class PluginRegistrar;

// Feeds the channel "Media" from the keyboard's media keys. It watches the key presses that
// reach a window of the app, so it acts only while one of them has the focus.
class MediaKeyFeed : public QObject
{
    Q_OBJECT
public:
    explicit MediaKeyFeed(QObject* parent = nullptr);
    // The command a key sends, "" for a key that is no media key.
    static QString commandForKey(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

void registerMediaKeysPlugin(PluginRegistrar& registrar, QObject* owner);
