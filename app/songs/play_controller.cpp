/*
 * Plays one current item at a time. playSong hands a local file to the SongPlayer, or has
 * downloadSongFromPlayer fetch it, after which runDownload calls playSong again. The player
 * answers through three handlers, which update the bar's fields and post events on the app event
 * bus; an end of file leads to the next start by the play mode. Two numbers guard against late
 * results: m_playGeneration drops a playSong that a newer one has overtaken, and
 * m_awaitedDownloadId names the one download that may still move the bar or start playing.
 */
#include "app/songs/play_controller.h"

#include "app/core/app_environment.h"
#include "app/core/event_bus.h"
#include "app/core/files.h"
#include "app/core/logger.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/toast_util.h"
#include "app/library/score_entries.h"
#include "app/library/song_book_store.h"
#include "app/library/song_notifier.h"
#include "app/platform/message_channel.h"
#include "app/service/download_urls.h"
#include "app/service/file_download.h"
#include "app/service/music_api.h"
#include "app/service/song_list_api.h"
#include "app/songs/login_guard.h"
#include "app/songs/model/play_event.h"
#include "app/songs/model/value_event.h"
#include "app/songs/song_player.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <cmath>

namespace {
const QColor kOpaqueWhite(0xFF, 0xFF, 0xFF);
// The value is read as AARRGGBB: white with alpha 0xB3, about 70 percent opaque, for the bar while
// a download fills it.
const QColor kDownloadWhite = QColor::fromRgba(0xB3FFFFFF);

qint64 monotonicMillis()
{
    // The timer starts at the first call, so the values are useful as differences only. Changes of
    // the system clock do not affect them.
    static QElapsedTimer timer = []() {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

// "mm:ss" at the end of a time text; 0:00 when it does not match.
qint64 millisOfTimeText(const QString& text, int deltaSeconds)
{
    static const QRegularExpression pattern(QStringLiteral("(\\d+):(\\d+)$"));
    const auto match = pattern.match(text);
    const qint64 minutes = match.hasMatch() ? match.captured(1).toLongLong() : 0;
    const qint64 seconds = match.hasMatch() ? match.captured(2).toLongLong() : 0;
    // "01:05" with a delta of -10 gives 60000 + (5 - 10) * 1000 = 55000. The result can be
    // negative; seekTo holds it at 0.
    return minutes * 60000 + (seconds + deltaSeconds) * 1000;
}
} // namespace

PlayController::PlayController(QObject* parent) : BaseController(parent)
{
    m_clock = monotonicMillis;
    m_songNotifier = new SongNotifier(this);
    // The gap that handlePlayerState measures between two ends counts from here at first.
    m_lastCompletionMs = m_clock();
    m_lookups.bookNameOf = [](qint64 bookId) {
        const SongBookPtr book = SongBookStore::current()->bookById(bookId);
        return book ? book->name : QString();
    };
    m_lookups.scoreEntryOf = [](qint64 imageId) { return SongBookStore::current()->scoreById(imageId); };
    m_lookups.songDownloadUrl = [](qint64 musicId) { return DownloadUrls::songDownloadUrl(musicId, 0); };
    m_lookups.personalSongLists = [](QString loginName) { return fetchPersonalSongLists(loginName); };
    m_lookups.personalSongs = [](QString loginName) { return fetchPersonalSongs(loginName); };
}

PlayController::~PlayController() = default;

// Only the functions that are filled in replace the present ones, so a caller can swap one and
// keep the rest. The musicInfo function is handed to m_details instead of being kept in m_lookups.
void PlayController::setLookups(Lookups lookups)
{
    if (lookups.bookNameOf)
        m_lookups.bookNameOf = std::move(lookups.bookNameOf);
    if (lookups.scoreEntryOf)
        m_lookups.scoreEntryOf = std::move(lookups.scoreEntryOf);
    if (lookups.musicInfo)
        m_details.setMusicInfo(std::move(lookups.musicInfo));
    if (lookups.songDownloadUrl)
        m_lookups.songDownloadUrl = std::move(lookups.songDownloadUrl);
    if (lookups.personalSongLists)
        m_lookups.personalSongLists = std::move(lookups.personalSongLists);
    if (lookups.personalSongs)
        m_lookups.personalSongs = std::move(lookups.personalSongs);
}

void PlayController::setMonotonicClock(std::function<qint64()> clock)
{
    m_clock = clock ? std::move(clock) : std::function<qint64()>(monotonicMillis);
    // Readings of two clocks cannot be compared, so the last completion is taken anew from the
    // clock just set.
    m_lastCompletionMs = m_clock();
}

void PlayController::onStart()
{
    watchThemeColors();
    m_modes.followPreference();
    m_viewOptions.readPreference();
    // The handler may be called after this controller is gone; the QPointer then turns the message
    // into an empty answer.
    QPointer<PlayController> self(this);
    MessageChannel::named(QStringLiteral("Media"))
        ->setMessageHandler([self](const std::optional<QString>& message) {
            return self ? self->onMediaMessage(message) : QString();
        });
}

QString PlayController::formatTime(Micros time)
{
    // The cast drops the fraction: 65.9 seconds become 65, shown as "01:05". The minutes are not
    // wrapped into hours, so 100 minutes give "100:00".
    const qint64 totalSeconds = std::chrono::duration_cast<std::chrono::seconds>(time).count();
    const qint64 minutes = totalSeconds / 60;
    const qint64 seconds = totalSeconds - 60 * minutes;
    return QStringLiteral("%1:%2")
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

SongPlayer* PlayController::player()
{
    // The player is created on first use, and asking isPlayerPlaying or isPlayerPaused counts as
    // use.
    if (!m_player) {
        QPointer<PlayController> self(this);
        m_player = new SongPlayer(
            [self](PlayState state) {
                if (self)
                    self->handlePlayerState(state);
            },
            [self](Micros duration, Micros position) {
                if (self)
                    self->handlePlayerPosition(duration, position);
            },
            [self](const QString& error) {
                if (self)
                    self->handlePlayerFailure(error);
            },
            this);
    }
    return m_player;
}

bool PlayController::isPlayerPlaying()
{
    return player()->isPlayerPlaying();
}

bool PlayController::isPlayerPaused()
{
    return player()->isPlayerPaused();
}

void PlayController::handlePlayerPosition(Micros duration, Micros position)
{
    const qint64 posMs = std::chrono::duration_cast<std::chrono::milliseconds>(position).count();
    const qint64 durMs = std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
    // A position at or past the duration shows as 0, which also keeps a duration of 0 out of the
    // division. 30000 of 120000 ms gives 0.25.
    m_progress = (posMs > 0 && posMs < durMs) ? double(posMs) / double(durMs) : 0.0;
    m_progressColour = kOpaqueWhite;
    m_durationText = formatTime(duration);
    m_positionText = formatTime(position);
    m_durationMs = durMs;
    m_lastPosition = position;
    Q_EMIT changed();
    Q_EMIT positionChanged(position.count());
    postAppEvent(
        ValueEvent{ValueEventName::audioPlayPosition, QVariant::fromValue<qint64>(position.count())});
}

void PlayController::handlePlayerState(PlayState state)
{
    switch (state) {
    case PlayState::playing:
        m_completionArmed = true;
        setField(m_playPauseIcon, kIconPause);
        publishPlayState(true);
        return;
    case PlayState::paused:
    case PlayState::stopped:
        setField(m_playPauseIcon, kIconPlay);
        publishPlayState(false);
        return;
    case PlayState::completed: {
        // The player tells one end twice; only the first report of a start counts.
        if (!m_completionArmed)
            return;
        m_completionArmed = false;
        const qint64 now = m_clock();
        // Ends that follow each other within a second start nothing. After an end at 5000, one at
        // 6000 is ignored and one at 6001 counts; an ignored end does not move the remembered
        // time.
        if (now - m_lastCompletionMs > 1000) {
            m_lastCompletionMs = now;
            // The player is still inside its end-of-file report; the next start waits for it.
            QTimer::singleShot(0, this, &PlayController::onPlaybackCompleted);
        }
        return;
    }
    }
}

void PlayController::handlePlayerFailure(const QString& error)
{
    logError(QStringLiteral("PlayController onStateChangedListener"), error);
    // Without this, a completed report that follows the failure could start the next song over the
    // error handling.
    m_completionArmed = false;
    setField(m_playPauseIcon, kIconPlay);
    publishPlayState(false);
    if (refetchUnplayableDownload())
        return;
    showToast(QStringLiteral("播放失败，可能格式不支持"));
}

bool PlayController::refetchUnplayableDownload()
{
    // A file at the song's download name that does not play (an error page an older run kept)
    // is fetched again, once per song and run: the song's record often has no size to tell.
    const MusicPtr music = m_currentMusic;
    if (!music || music->musicId < 1 || !AppEnvironment::isOnline() ||
        m_refetchedSongs.contains(music->musicId))
        return false;
    const QString path = localAudioPathOf(*music);
    // A file from any other place is not this app's download, so it is neither deleted nor fetched
    // again.
    if (path != SongBookStore::songAudioPathFor(music->musicId, dataRootPath()))
        return false;
    if (!deleteFileInside(path, {dataRootPath()}))
        return false;
    // The song is noted before the new download starts. If the fresh file does not play either,
    // the check above stops a second round and the user gets the failure message.
    m_refetchedSongs.insert(music->musicId);
    music->localFile.reset();
    downloadSongFromPlayer(music);
    return true;
}

void PlayController::publishPlayState(bool playing)
{
    postAppEvent(
        PlayEvent{playing ? PlayEventKind::playing : PlayEventKind::stopped, m_playSource, m_currentMusic});
}

void PlayController::onPlaybackCompleted()
{
    publishPlayState(false);
    // Nothing plays now, whatever comes next.
    setField(m_playPauseIcon, kIconPlay);
    // Songs from these sources go on by the play mode. With any other source the playing simply
    // ends with the file.
    switch (m_playSource) {
    case PlaySource::song:
    case PlaySource::main:
    case PlaySource::favoriteImage:
    case PlaySource::cloud:
        break;
    default:
        setField(m_playPauseIcon, kIconPlay);
        return;
    }
    switch (PlayModes::afterEnd()) {
    case PlayModes::AfterEnd::next:
        // The task is not awaited: a QCoro task starts at once and runs on after its handle is
        // dropped.
        playNext();
        break;
    case PlayModes::AfterEnd::repeat:
        repeatCurrentSong();
        break;
    case PlayModes::AfterEnd::random:
        playRandom();
        break;
    case PlayModes::AfterEnd::none:
        break;
    }
}

QString PlayController::localAudioPathOf(const Music& music)
{
    // A file path set on the item wins over the download name. The path is composed without
    // looking at the disk, so the file need not exist, and an item with neither gives an empty
    // text.
    if (music.localFile && !music.localFile->isEmpty())
        return *music.localFile;
    if (music.musicId >= 1)
        return SongBookStore::songAudioPathFor(music.musicId, dataRootPath());
    return QString();
}

QCoro::Task<> PlayController::playSong(MusicPtr music, PlaySource source)
{
    if (!music)
        co_return;
    const bool isCurrent = m_currentMusic && music == m_currentMusic;
    // Asking for the item that already plays changes nothing, not even the generation or the play
    // source.
    if (isCurrent && isPlayerPlaying())
        co_return;
    // A newer playSong raises the member, and this run then stops at its next check. It has to be
    // taken before the first wait.
    const quint64 generation = ++m_playGeneration;
    QPointer<PlayController> self(this);
    if (isPlayerPlaying() && !isCurrent) {
        co_await stopAndResetPlayer();
        if (!self || generation != m_playGeneration)
            co_return;
    }
    m_playSource = source;
    // The marked position belongs to one song; starting the same item again keeps it.
    if (!isCurrent)
        m_markText.clear();
    // The details are shown before the score lookup, so they appear at once and also when no score
    // is found.
    m_details.show(music, m_lookups.bookNameOf(music->bookId));
    Q_EMIT changed();

    SongPtr entry = music->scoreEntry;
    if (!entry) {
        entry = co_await m_lookups.scoreEntryOf(music->imageId);
        if (!self || generation != m_playGeneration)
            co_return;
        // Kept on the item, so the next start of it skips the lookup.
        music->scoreEntry = entry;
    }
    if (entry && entry != m_currentScore) {
        m_currentScore = entry;
        m_songNotifier->setCurrentSong(entry);
        Q_EMIT currentScoreChanged();
    }
    if (m_currentMusic != music) {
        m_currentMusic = music;
        Q_EMIT currentMusicChanged();
    }
    // Without a score nothing is played, but the item has already become the current one, so
    // togglePlayPause can try it again.
    if (!entry) {
        logMessage(QStringLiteral("PlayController playSong no score entry for image %1").arg(music->imageId));
        co_return;
    }
    // A new request takes the bar from any download still waited for.
    m_awaitedDownloadId = 0;
    const QString path = localAudioPathOf(*music);
    if (isFilePath(path) && !isStaleDownload(*music, path)) {
        co_await player()->playFile(path);
        co_return;
    }
    // An item with id 0 cannot be downloaded, so a missing file ends in the message below.
    if (music->musicId != 0) {
        if (AppEnvironment::isOnline())
            downloadSongFromPlayer(music);
        else
            showToast(QStringLiteral("未联网"));
        co_return;
    }
    showToast(QStringLiteral("文件不存在"));
}

// Tells whether a downloaded file should be fetched again because its size differs from the
// record: with a recorded size of 4000000, a file of 3999000 bytes is stale.
bool PlayController::isStaleDownload(const Music& music, const QString& path)
{
    // Only the file this app downloads for the song is replaced; a size of 0 is unknown. Offline,
    // the file there is still the best there is.
    return music.musicId > 0 && music.size > 0 &&
           path == SongBookStore::songAudioPathFor(music.musicId, dataRootPath()) &&
           QFileInfo(path).size() != music.size && AppEnvironment::isOnline();
}

QCoro::Task<bool> PlayController::playNext()
{
    // The result tells whether there was a current item and a list to move in. It is true even
    // when the list holds nothing playable and the song stays as it is.
    if (!m_currentMusic || m_playList.items().isEmpty())
        co_return false;
    const MusicPtr next = m_playList.nextPlayable(m_currentMusic, true);
    if (next)
        co_await playSong(next, m_playSource);
    co_return true;
}

QCoro::Task<bool> PlayController::playPrevious()
{
    if (!m_currentMusic || m_playList.items().isEmpty())
        co_return false;
    const MusicPtr previous = m_playList.nextPlayable(m_currentMusic, false);
    if (previous)
        co_await playSong(previous, m_playSource);
    co_return true;
}

QCoro::Task<bool> PlayController::playRandom()
{
    if (!m_currentMusic)
        co_return false;
    if (const MusicPtr pick = m_playList.randomPlayable())
        co_await playSong(pick, m_playSource);
    co_return true;
}

QCoro::Task<> PlayController::repeatCurrentSong()
{
    // The end of the file cleared the player's own path; the current item still knows it.
    const QString known = m_currentMusic ? localAudioPathOf(*m_currentMusic) : QString();
    co_await player()->replayPlayer(known);
}

void PlayController::pausePlayback()
{
    // When nothing plays, the pause is meant for a download about to start playing. Clearing the
    // id lets the download finish without starting the song, and the stopped event is posted here
    // rather than left to a report of the player.
    if (!isPlayerPlaying()) {
        m_awaitedDownloadId = 0;
        publishPlayState(false);
    }
    player()->pausePlayer();
}

void PlayController::resumePlayback()
{
    if (isPlayerPaused())
        player()->resumePlayer();
}

void PlayController::togglePlayPause()
{
    if (!m_currentMusic)
        return;
    // Neither paused nor playing covers a song that has ended, one not started yet and one still
    // downloading. playSong handles all three, and in the last case waits for the running
    // download.
    if (isPlayerPaused())
        resumePlayback();
    else if (isPlayerPlaying())
        pausePlayback();
    else
        playSong(m_currentMusic, m_playSource);
}

QCoro::Task<> PlayController::stopAndResetPlayer()
{
    if (!isPlayerPlaying()) {
        m_awaitedDownloadId = 0;
        publishPlayState(false);
    }
    QPointer<PlayController> self(this);
    const bool paused = co_await player()->pausePlayer();
    // When the pause succeeds the method ends here, and the times stay on the bar. The player is
    // stopped and the bar emptied only when it did not.
    if (!self || paused)
        co_return;
    co_await player()->stopPlayer();
    if (!self)
        co_return;
    m_durationText.clear();
    m_positionText.clear();
    m_progress = 0.0;
    Q_EMIT changed();
}

QCoro::Task<> PlayController::seekTo(qint64 ms)
{
    // A target before the start or past the end is held at that edge.
    const qint64 upper = m_durationMs > 0 ? m_durationMs : ms;
    // With an unknown duration the target itself is the upper edge, so only the start limits it.
    // The inner qMax keeps the edges in order, as std::clamp requires: -500 without a duration
    // gives the range 0 to 0, hence 0.
    co_await player()->seekPlayer(std::clamp<qint64>(ms, 0, qMax<qint64>(0, upper)));
}

void PlayController::seekToFraction(double fraction)
{
    // A NaN would pass through std::clamp unchanged, and its conversion to an integer is
    // undefined.
    if (!isPlayerPlaying() || !std::isfinite(fraction))
        return;
    // A fraction of 0.25 in a song of 200000 ms seeks to 50000; fractions outside 0 to 1 are held
    // at the ends.
    seekTo(qint64(std::floor(double(m_durationMs) * std::clamp(fraction, 0.0, 1.0))));
}

void PlayController::seekIfPlaying(qint64 ms)
{
    if (isPlayerPlaying())
        seekTo(ms);
}

void PlayController::seekRelative(int deltaSeconds)
{
    if (!isPlayerPlaying() || m_positionText.isEmpty())
        return;
    // The jump counts from the shown text, thus from a whole second: at 65.9 seconds the text is
    // "01:05", and a delta of 10 seeks to 75000 ms.
    seekTo(millisOfTimeText(m_positionText, deltaSeconds));
}

// The mark is kept as the shown time text, so seekToMark returns to the start of that second.
// Without a shown time the old mark stays.
void PlayController::markPosition()
{
    if (!m_positionText.isEmpty())
        setField(m_markText, m_positionText);
}

void PlayController::seekToMark()
{
    if (m_markText.isEmpty() || !isPlayerPlaying())
        return;
    seekTo(millisOfTimeText(m_markText, 0));
}

// nullopt stands for being offline, not logged in or a failed request, while an empty list means
// the request worked and found none. A login that does not happen gives no message here.
QCoro::Task<std::optional<QList<SongList>>> PlayController::fetchMySongLists()
{
    using Lists = std::optional<QList<SongList>>;
    if (!AppEnvironment::isOnline()) {
        showToast(QStringLiteral("未联网"));
        co_return Lists();
    }
    QPointer<PlayController> self(this);
    const bool loggedIn = co_await LoginGuard::requireLogin();
    if (!self || !loggedIn)
        co_return Lists();
    const auto result = co_await m_lookups.personalSongLists(PrefKeys::LoginName.get());
    if (!result.success()) {
        showToast(QStringLiteral("获取歌单失败：") + requestResultErrorText(result));
        co_return Lists();
    }
    co_return result.data();
}

QCoro::Task<bool> PlayController::playMySongList(SongList list)
{
    QPointer<PlayController> self(this);
    const auto result = co_await m_lookups.personalSongs(PrefKeys::LoginName.get());
    if (!self)
        co_return true;
    if (!result.success()) {
        showToast(QStringLiteral("获取失败：") + requestResultErrorText(result));
        co_return false;
    }
    QList<MusicPtr> items;
    for (const Music& music : result.data()) {
        // The reply is not limited to one list, so the songs of this one are picked by songListId.
        if (music.songListId != list.id)
            continue;
        list.songs << music;
        // Each item is a new object, and playSong compares by object. A song that already plays is
        // therefore started again from the new list.
        items << makeMusicItem(music);
    }
    // Leaving before the replacement keeps the present play list when the chosen one has no songs.
    if (items.isEmpty()) {
        showToast(QStringLiteral("此歌单内没有歌曲，无法播放！"));
        co_return false;
    }
    // The list is replaced before the start, so that playNext and playPrevious find the new
    // current item in it.
    m_playList.replace(items);
    playSong(items.constFirst(), PlaySource::song);
    co_return true;
}

void PlayController::onMainWindowHidden()
{
    // Neither playing nor stopped means paused or the like: that player is stopped, while a
    // playing song goes on with the window hidden. m_player is read directly because player()
    // would create one just to ask.
    if (m_player && !m_player->isPlayerPlaying() && !m_player->isPlayerStopped())
        m_player->stopPlayer();
}

// Runs a media command by its name. A missing message is answered with "empty", any other with an
// empty text, which is returned without waiting for the started tasks to finish.
QString PlayController::onMediaMessage(const std::optional<QString>& message)
{
    if (!message)
        return QStringLiteral("empty");
    const QString& command = *message;
    if (command == QLatin1String("MediaStop")) {
        stopAndResetPlayer();
    } else if (command == QLatin1String("MediaPauseResume")) {
        // Unlike togglePlayPause this does not start a song that has ended, since resumePlayback
        // acts only on a paused player.
        if (isPlayerPlaying())
            pausePlayback();
        else
            resumePlayback();
    } else if (command == QLatin1String("MediaForward")) {
        playNext();
    } else if (command == QLatin1String("MediaBack")) {
        playPrevious();
    } else {
        showToast(QStringLiteral("未知事件 ") + command);
    }
    return QString();
}

void PlayController::downloadSongFromPlayer(MusicPtr item)
{
    if (!item)
        return;
    const qint64 id = item->musicId;
    if (id < 0)
        return;
    if (!AppEnvironment::isOnline()) {
        showToast(QStringLiteral("未联网，无法下载。"));
        return;
    }
    if (m_downloadIds.contains(id)) {
        // The song is already on its way, so no second request is made. It becomes the awaited one
        // again, which is needed after playSong has cleared the id.
        m_awaitedDownloadId = id;
        return;
    }
    if (m_downloadIds.size() >= kMaxDownloads) {
        showToast(QStringLiteral("下载队列已满"));
        return;
    }
    m_durationText.clear();
    m_positionText.clear();
    // Set before runDownload, whose progress and end are checked against this id.
    m_awaitedDownloadId = id;
    m_downloadIds.append(id);
    m_progress = 0.0;
    m_stateIcon = kIconDownloading;
    Q_EMIT changed();
    const QString target = SongBookStore::songAudioPathFor(id, dataRootPath());
    const QString url = m_lookups.songDownloadUrl(id);
    // Posted before runDownload because that can fail without ever waiting, for example on an
    // empty address; listeners would otherwise get the failed event first.
    postAppEvent(PlayEvent{PlayEventKind::downloading, m_playSource, item});
    runDownload(item, id, url, target);
}

QCoro::Task<> PlayController::runDownload(MusicPtr item, qint64 id, QString url, QString target)
{
    QPointer<PlayController> self(this);
    DownloadOptions options;
    options.expectedSize = item ? item->size : 0;
    options.onProgress = [self, id](qint64 received, qint64 total) {
        // The bar follows only the awaited download, and only while nothing plays. A total of 0 or
        // less gives no fraction to show.
        if (!self || id != self->m_awaitedDownloadId || self->isPlayerPlaying() || total <= 0)
            return;
        self->m_progress = std::clamp(double(received) / double(total), 0.0, 1.0);
        self->m_progressColour = kDownloadWhite;
        Q_EMIT self->changed();
    };
    // GCC 12 mishandles co_await inside a conditional expression.
    RequestResult<QString> arrived = RequestResult<QString>::failure(QStringLiteral("no download address"));
    // An empty address keeps the failure prepared above and takes the same way out as a failed
    // download.
    if (!url.isEmpty())
        arrived = co_await downloadFile(url, target, std::move(options));
    if (!self)
        co_return;
    // The id leaves the list before playSong runs. If playSong finds the file missing or stale and
    // asks for it again, an id still listed would make it wait for a download that has already
    // ended.
    m_downloadIds.removeAll(id);
    if (arrived.success()) {
        // When the user has moved on, the file stays on disk unplayed; a later playSong finds it
        // by its download name.
        if (id == m_awaitedDownloadId && !isPlayerPlaying()) {
            item->localFile = target;
            co_await playSong(item, m_playSource);
        }
        co_return;
    }
    logError(QStringLiteral("PlayView download music failed"),
             arrived.error().value_or(RequestError{}).message);
    showToast(QStringLiteral("下载失败"));
    // A download the user has left behind must not hide or mark the bar of what plays now.
    if (id != m_awaitedDownloadId)
        co_return;
    setField(m_stateIcon, kIconDownloadFailed);
    postAppEvent(PlayEvent{PlayEventKind::failed, m_playSource, item});
}
