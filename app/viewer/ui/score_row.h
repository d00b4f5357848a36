#pragma once

#include "app/library/model/song.h"

#include <QObject>

// Shares the selected score among the rows of one list.
class ScoreSelection : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    SongPtr current() const { return m_current; }
    void setCurrent(const SongPtr& song)
    {
        if (song == m_current)
            return;
        m_current = song;
        Q_EMIT changed();
    }

Q_SIGNALS:
    void changed();

private:
    SongPtr m_current;
};

// What a score's row says of its song and accompaniment: "离线…" when the file is on disk,
// "在线…" when the service has one, else nothing. Each call looks at the disk.
namespace ScoreRow {
QString availableSongText(const Song& score);
QString availableAccompanimentText(const Song& score);
} // namespace ScoreRow
