#pragma once

#include "app/library/model/song.h"

#include <QObject>

// Hands one score to the views bound to it; they rebuild when it notifies. Also carries the
// layout choice of the score view (fit width or whole page).
class SongNotifier : public QObject
{
    Q_OBJECT
public:
    explicit SongNotifier(QObject* parent = nullptr);

    SongPtr currentSong() const { return m_song; }
    bool fitWidth() const { return m_fitWidth; }
    void setFitWidth(bool fitWidth) { m_fitWidth = fitWidth; }

    // The same score object changes nothing; any other is stored and announced.
    void setCurrentSong(const SongPtr& song);
    // Tells the bound views to build again (a new layout, a file deleted on purpose).
    void notifyListeners();

Q_SIGNALS:
    void changed();

private:
    SongPtr m_song;
    bool m_fitWidth = true;
};
