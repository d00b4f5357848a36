#pragma once

#include "app/library/model/song.h"

#include <QHash>
#include <QObject>
#include <functional>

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

// "离线歌曲"/"在线歌曲" and "离线伴奏"/"在线伴奏" of a score, as its row tells them.
struct ScoreAvailability
{
    QString song;
    QString accompaniment;
};

// What the painted rows of a list tell they can play. A score's files are looked for on its first
// lookup, once, until an audio download of its song or accompaniment ends: then it is looked for
// again and forgot(musicId) lets the owner repaint the rows of that audio. The subscription ends
// with context, which owns the cache.
class ScoreAvailabilityCache
{
public:
    ScoreAvailabilityCache(QObject* context, std::function<void(qint64 musicId)> forgot);
    ScoreAvailabilityCache(const ScoreAvailabilityCache&) = delete;
    ScoreAvailabilityCache& operator=(const ScoreAvailabilityCache&) = delete;

    ScoreAvailability lookup(const SongPtr& score);
    // What was looked up of the score, else otherwise; the disk is not looked at.
    ScoreAvailability value(const SongPtr& score, const ScoreAvailability& otherwise) const
    {
        return m_available.value(score, otherwise);
    }
    void clear() { m_available.clear(); }
    // How many scores had their files looked up since the last clear.
    int size() const { return int(m_available.size()); }
    // Whether the audio is the score's song or accompaniment.
    static bool concerns(const Song& score, qint64 musicId)
    {
        return score.gId == musicId || score.bId == musicId;
    }

private:
    void audioSettled(qint64 musicId);

    QHash<SongPtr, ScoreAvailability> m_available;
    std::function<void(qint64 musicId)> m_forgot;
};
