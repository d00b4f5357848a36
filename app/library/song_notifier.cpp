/*
 * Holds the current score and emits changed() when a different object replaces it or
 * notifyListeners is called.
 */
#include "app/library/song_notifier.h"

#include "app/core/logger.h"

SongNotifier::SongNotifier(QObject* parent) : QObject(parent) {}

void SongNotifier::setCurrentSong(const SongPtr& song)
{
    const QString identity = QString::number(reinterpret_cast<quintptr>(this), 16);
    // Compares objects, not contents: a score edited in place needs notifyListeners to reach the
    // views.
    if (song == m_song) {
        logMessage(QStringLiteral("SongNotifier update ") + identity + QStringLiteral(" no change"));
        return;
    }
    m_song = song;
    logMessage(QStringLiteral("SongNotifier update ") + identity);
    Q_EMIT changed();
}

void SongNotifier::notifyListeners()
{
    Q_EMIT changed();
}
