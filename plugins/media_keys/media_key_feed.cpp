#include "plugins/media_keys/media_key_feed.h"

#include "app/platform/message_channel.h"
#include "app/platform/plugin_registrar.h"

#include <QCoreApplication>
#include <QKeyEvent>

MediaKeyFeed::MediaKeyFeed(QObject* parent) : QObject(parent)
{
    if (auto* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

QString MediaKeyFeed::commandForKey(int key)
{
    switch (key) {
    case Qt::Key_MediaStop:
        return QStringLiteral("MediaStop");
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaPause:
    case Qt::Key_MediaTogglePlayPause:
        return QStringLiteral("MediaPauseResume");
    case Qt::Key_MediaNext:
        return QStringLiteral("MediaForward");
    case Qt::Key_MediaPrevious:
        return QStringLiteral("MediaBack");
    default:
        return QString();
    }
}

bool MediaKeyFeed::eventFilter(QObject* watched, QEvent* event)
{
    // Window-level presses only: the focused widget's copy of the same press would send twice.
    if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString command = commandForKey(key->key());
        if (!command.isEmpty()) {
            if (!key->isAutoRepeat())
                MessageChannel::named(QStringLiteral("Media"))->send(command);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void registerMediaKeysPlugin(PluginRegistrar& registrar, QObject* owner)
{
    registrar.provide<MediaKeyFeed>(new MediaKeyFeed(owner));
}
