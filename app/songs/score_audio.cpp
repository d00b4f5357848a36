/*
 * Decides whether a score has audio for a mode and turns one entry, or a whole book, into play
 * items. playScoreAudio() takes the mode from the Screen, then either fills the player's list from
 * the book and starts the entry, offers the other mode, or falls back to songs of the same title.
 * The same-name functions serve that pop-up: its rows are filtered, then one is played for, or
 * copied into, the score on screen. Nothing is kept here between calls; a copy leaves its path on
 * the shared entry.
 */
#include "app/songs/score_audio.h"

#include "app/core/files.h"
#include "app/core/logger.h"
#include "app/core/paths.h"
#include "app/core/sheet_service.h"
#include "app/core/toast_util.h"
#include "app/library/song_book_store.h"
#include "app/songs/play_controller.h"

#include <QPointer>

namespace {
QString storedPath(const std::optional<QString>& path)
{
    return path.value_or(QString());
}

// The same-name fallback: the pop-up, or the toast when no score of that title has a song.
QCoro::Task<> sameNameFallback(ScoreAudio::ScreenPtr screen, SongPtr entry)
{
    const bool shown = co_await screen->showSameNameSongs(entry);
    if (!shown)
        showToastWithContext(QStringLiteral("此歌曲尚未收录,请到网上搜索."), screen->context());
}
} // namespace

// An online id of 1 or more, or a non-empty stored path, is enough; the disk is not looked at.
bool ScoreAudio::hasSongAudio(const Song& entry)
{
    return entry.gId >= 1 || !storedPath(entry.songPath).isEmpty();
}

bool ScoreAudio::hasAccompanimentAudio(const Song& entry)
{
    return entry.bId >= 1 || !storedPath(entry.accompanimentPath).isEmpty();
}

// The mode picks id, type and path together, so a song id is never paired with an accompaniment
// file. With gId 0 and a songPath set, song mode gives musicId 0 and that path as localFile.
MusicPtr ScoreAudio::itemFor(const SongPtr& entry, bool songMode)
{
    if (!entry || !(songMode ? hasSongAudio(*entry) : hasAccompanimentAudio(*entry)))
        return MusicPtr();
    Music music;
    music.musicId = songMode ? entry->gId : entry->bId;
    music.imageId = entry->id;
    music.bookId = entry->bookId;
    music.name = entry->name;
    music.type = songMode ? Music::kTypeSong : Music::kTypeAccompaniment;
    music.no = entry->no;
    music.isAddendum = entry->isAddendum;
    music.state = 1;
    music.scoreEntry = entry;
    const QString stored = storedPath(songMode ? entry->songPath : entry->accompanimentPath);
    // A stored path wins; SongBookStore is asked only when there is none. If that finds nothing
    // either, localFile stays unset and the item has just its online id.
    const QString file = !stored.isEmpty() ? stored
                         : songMode        ? SongBookStore::localSongFile(*entry)
                                           : SongBookStore::localAccompanimentFile(*entry);
    if (!file.isEmpty())
        music.localFile = file;
    return makeMusicItem(std::move(music));
}

// Entries without audio in this mode are left out, so positions here need not match those in
// book->songs. A null book gives an empty list.
QList<MusicPtr> ScoreAudio::playListOf(const SongBookPtr& book, bool songMode)
{
    QList<MusicPtr> items;
    if (!book)
        return items;
    for (const auto& entry : book->songs) {
        if (auto item = itemFor(entry, songMode))
            items << item;
    }
    return items;
}

// The screen is a shared pointer taken by value, so it outlives the waits; the raw player pointer
// is used directly only on the path that has not waited. False is also the answer when a sheet is
// shown, even if the user's choice there starts playback later.
QCoro::Task<bool> ScoreAudio::playScoreAudio(PlayController* player, ScreenPtr screen, SongPtr entry)
{
    if (!player || !entry || !screen)
        co_return false;
    const bool songMode = screen->songMode();
    const bool wanted = songMode ? hasSongAudio(*entry) : hasAccompanimentAudio(*entry);
    if (!wanted) {
        const bool other = songMode ? hasAccompanimentAudio(*entry) : hasSongAudio(*entry);
        auto* sheets = SheetService::instance();
        if (other && sheets) {
            // The sheet may be answered after the player is gone; the guard is then null and only
            // the mode is switched.
            QPointer<PlayController> guard(player);
            SheetRequest request;
            request.context = screen->context();
            request.actionLabels = {songMode ? QStringLiteral("切换到伴奏") : QStringLiteral("切换到歌曲")};
            request.onActionAsync = [guard, screen, entry](int) -> QCoro::Task<bool> {
                // Toggling comes first so that the new run reads the other mode, whose audio was
                // found above. With gId 0, bId 7 and no stored song path, song mode offers the
                // switch, and the second run then plays the accompaniment.
                screen->toggleSongMode();
                if (guard)
                    co_await playScoreAudio(guard, screen, entry);
                co_return true;
            };
            // Closing the song-mode offer still looks for the song under the same title.
            if (songMode)
                request.onClose = [screen, entry]() { sameNameFallback(screen, entry); };
            sheets->showConfirmSheet(songMode
                                         ? QStringLiteral("此歌曲尚未收录，但伴奏存在，是否切换到伴奏模式？")
                                         : QStringLiteral("此伴奏尚未收录，但歌曲存在，是否切换到歌曲模式？"),
                                     std::move(request));
        } else if (songMode) {
            co_await sameNameFallback(screen, entry);
        } else {
            showToastWithContext(QStringLiteral("此伴奏尚未收录,请到网上搜索."), screen->context());
        }
        co_return false;
    }
    const SongBookPtr book = screen->book();
    if (!book)
        co_return false;
    const QList<MusicPtr> items = playListOf(book, songMode);
    // Replaced before playSong(), so the entry starts within the list of its own book.
    player->playList()->replace(items);
    for (const auto& item : items) {
        // Matched by pointer, not by id: the entry must be the very object the book holds.
        // Otherwise the answer is false, with the list already replaced.
        if (item->scoreEntry == entry) {
            player->playSong(item, PlaySource::main);
            co_return true;
        }
    }
    co_return false;
}

QList<SongPtr> ScoreAudio::sameNameRows(const QList<SongPtr>& sameKeyEntries)
{
    QList<SongPtr> rows;
    for (const auto& entry : sameKeyEntries) {
        if (entry && hasSongAudio(*entry))
            rows << entry;
    }
    return rows;
}

// Only musicId comes from the selected row. The other fields, the local file included, come from
// the current score, so a file that copySameNameSong() stored there is picked up here.
MusicPtr ScoreAudio::sameNameItem(const SongPtr& selected, const SongPtr& current)
{
    if (!selected || !current)
        return MusicPtr();
    Music music;
    music.musicId = selected->gId;
    music.imageId = current->id;
    music.bookId = current->bookId;
    music.name = current->name;
    music.type = Music::kTypeSong;
    music.state = 1;
    music.scoreEntry = current;
    const QString stored = storedPath(current->songPath);
    const QString file = stored.isEmpty() ? SongBookStore::localSongFile(*current) : stored;
    if (!file.isEmpty())
        music.localFile = file;
    return makeMusicItem(std::move(music));
}

// Appendix score 12 with letter "a" and name "T" gives "f12aT.mp3", without a space before the
// name.
QString ScoreAudio::copiedSongFileName(const Song& current)
{
    return (current.isAddendum ? QStringLiteral("f") : QString()) + QString::number(current.no) +
           current.multiTag + current.name + QStringLiteral(".mp3");
}

bool ScoreAudio::copySameNameSong(const SongPtr& selected, const SongPtr& current)
{
    if (!selected || !current)
        return true;
    const QString source = SongBookStore::localSongFile(*selected);
    if (source.isEmpty()) {
        showToast(QStringLiteral("歌曲尚未下载过来，无法复制。"));
        return false;
    }
    // Catalogue names reach the path only as single components.
    const QString target =
        joinPath(dataRootPath(), safeNameComponent(current->bookName.value_or(QString())),
                 SongBookStore::kSongFolder.toString(), safeNameComponent(copiedSongFileName(*current)));
    // Without a book name there is no folder to copy into; the pop-up closes all the same.
    if (target.isEmpty() || current->bookName.value_or(QString()).isEmpty()) {
        logError(QStringLiteral("copyFile"), QStringLiteral("the score names no book"));
        return true;
    }
    // The helper copies to a temporary name and renames, so a failed copy leaves no half file.
    if (copyFileQuietly(source, target) && isFilePath(target)) {
        // Set only once the target is seen on disk. From then on hasSongAudio() holds for this
        // score and itemFor() takes this path first.
        current->songPath = target;
        showToast(QStringLiteral("复制完成"));
    }
    return true;
}
