#pragma once

#include "app/library/model/song.h"
#include "app/library/model/song_book.h"
#include "app/songs/model/music_ptr.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <memory>

class PlayController;

// The audio of the score on screen: its song or accompaniment with the whole book as play list,
// the sheets that offer the other mode, and the fallback to songs of the same title.
namespace ScoreAudio {
// What the score screen lends: its mode, its book and its same-name pop-up.
class Screen
{
public:
    virtual ~Screen() = default;
    virtual bool songMode() const = 0;
    virtual void toggleSongMode() = 0;
    virtual SongBookPtr book() const = 0;
    // Where toasts and sheets show.
    virtual QObject* context() const = 0;
    // Opens the pop-up "同名歌曲" for the entry; false when no score of that title has a song.
    virtual QCoro::Task<bool> showSameNameSongs(SongPtr entry) = 0;
};
using ScreenPtr = std::shared_ptr<Screen>;

bool hasSongAudio(const Song& entry);
bool hasAccompanimentAudio(const Song& entry);
// One item for the entry in that mode; null when the entry lacks that audio.
MusicPtr itemFor(const SongPtr& entry, bool songMode);
QList<MusicPtr> playListOf(const SongBookPtr& book, bool songMode);
// Answers true when playback of the entry was asked of the player.
QCoro::Task<bool> playScoreAudio(PlayController* player, ScreenPtr screen, SongPtr entry);

// The same-name pop-up: the rows are the scores of the same title that have a song.
QList<SongPtr> sameNameRows(const QList<SongPtr>& sameKeyEntries);
// "播放": the selected row's song, played for the score on screen.
MusicPtr sameNameItem(const SongPtr& selected, const SongPtr& current);
// The file name of a copied song: "f" for an appendix score, number, letters, title, ".mp3".
QString copiedSongFileName(const Song& current);
// "复制": copies the selected row's song file into the book of the score on screen. Answers
// whether the pop-up closes (it stays open while the song is not on this device).
bool copySameNameSong(const SongPtr& selected, const SongPtr& current);
} // namespace ScoreAudio
