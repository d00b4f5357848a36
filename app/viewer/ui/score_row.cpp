/*
 * Tells from local files and ids what a score can play, and remembers the answer for each score. A
 * PlayEvent of another kind than downloading drops the entries of its audio, so the next lookup
 * goes to the disk again.
 */
#include "app/viewer/ui/score_row.h"

#include "app/core/event_bus.h"
#include "app/library/song_book_store.h"
#include "app/songs/model/music.h"
#include "app/songs/model/play_event.h"

QString ScoreRow::availableSongText(const Song& score)
{
    if (!SongBookStore::localSongFile(score).isEmpty())
        return QStringLiteral("离线歌曲");
    // The id counts only when there is no local file; below 1 it yields no text.
    return score.gId >= 1 ? QStringLiteral("在线歌曲") : QString();
}

QString ScoreRow::availableAccompanimentText(const Song& score)
{
    if (!SongBookStore::localAccompanimentFile(score).isEmpty())
        return QStringLiteral("离线伴奏");
    return score.bId >= 1 ? QStringLiteral("在线伴奏") : QString();
}

ScoreAvailabilityCache::ScoreAvailabilityCache(QObject* context, std::function<void(qint64 musicId)> forgot)
    : m_forgot(std::move(forgot))
{
    EventBus::instance().subscribe<PlayEvent>(context, [this](const PlayEvent& event) {
        if (event.kind != PlayEventKind::downloading && event.music)
            audioSettled(event.music->musicId);
    });
}

ScoreAvailability ScoreAvailabilityCache::lookup(const SongPtr& score)
{
    if (!score)
        return {};
    const auto found = m_available.constFind(score);
    if (found != m_available.constEnd())
        return *found;
    const ScoreAvailability checked{ScoreRow::availableSongText(*score),
                                    ScoreRow::availableAccompanimentText(*score)};
    m_available.insert(score, checked);
    return checked;
}

void ScoreAvailabilityCache::audioSettled(qint64 musicId)
{
    // An id of 0 would match every score that lacks a song or an accompaniment.
    if (musicId < 1)
        return;
    bool forgot = false;
    for (auto it = m_available.begin(); it != m_available.end();) {
        if (concerns(*it.key(), musicId)) {
            it = m_available.erase(it);
            forgot = true;
        } else {
            ++it;
        }
    }
    // Called after the loop, once the entries are gone, so a lookup made from the callback cannot
    // get an old answer or disturb the iteration.
    if (forgot && m_forgot)
        m_forgot(musicId);
}
