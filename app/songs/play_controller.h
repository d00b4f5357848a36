#pragma once

#include "app/core/base_controller.h"
#include "app/library/model/song.h"
#include "app/service/request_result.h"
#include "app/songs/model/music_ptr.h"
#include "app/songs/model/song_enums.h"
#include "app/songs/model/song_list.h"
#include "app/songs/play_item_details.h"
#include "app/songs/play_list.h"
#include "app/songs/play_modes.h"
#include "app/songs/play_view_options.h"
#include "app/songs/sleep_timer.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

class SongNotifier;
class SongPlayer;

// The playing state: the current item and what plays it, the progress and icons the player
// views show, the song download from the player and the "Media" commands. Its parts are the play
// list it goes through, the play modes that order it, the texts of the item on show, the player
// page's view options and the sleep timer. Every change of the play state goes out as a
// PlayEvent, every position as a ValueEvent.
class PlayController : public BaseController
{
    Q_OBJECT
    Q_PROPERTY(QString durationText READ durationText NOTIFY changed)
    Q_PROPERTY(QString positionText READ positionText NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QColor progressColour READ progressColour NOTIFY changed)
    Q_PROPERTY(int playPauseIcon READ playPauseIcon NOTIFY changed)
    Q_PROPERTY(int stateIcon READ stateIcon NOTIFY changed)
    Q_PROPERTY(QString markText READ markText NOTIFY changed)
public:
    using Micros = std::chrono::microseconds;

    // App icon code points of the player's glyphs.
    static constexpr int kIconPlay = 0xE037;
    static constexpr int kIconPause = 0xE034;
    static constexpr int kIconDownloading = 60639;
    static constexpr int kIconDownloadFailed = 60638;
    static constexpr int kMaxDownloads = 5;

    // What the controller asks of the catalogue and the service; tests replace them.
    struct Lookups
    {
        std::function<QString(qint64 bookId)> bookNameOf;
        std::function<QCoro::Task<SongPtr>(qint64 imageId)> scoreEntryOf;
        PlayItemDetails::MusicInfo musicInfo;
        // The signed "/download/music" address of an audio id.
        std::function<QString(qint64 musicId)> songDownloadUrl;
        // "/music/PersonalSongList" and "/music/Personal" of a login name.
        std::function<QCoro::Task<RequestResult<QList<SongList>>>(QString loginName)> personalSongLists;
        std::function<QCoro::Task<RequestResult<QList<Music>>>(QString loginName)> personalSongs;
    };

    explicit PlayController(QObject* parent = nullptr);
    ~PlayController() override;

    void setLookups(Lookups lookups);
    // Milliseconds of a clock that never goes back; tests inject one.
    void setMonotonicClock(std::function<qint64()> clock);

    static QString formatTime(Micros time);

    PlayList* playList() { return &m_playList; }
    const PlayList* playList() const { return &m_playList; }
    PlayModes* modes() { return &m_modes; }
    const PlayModes* modes() const { return &m_modes; }
    SleepTimer* sleepTimer() { return &m_sleepTimer; }
    // The texts of the item on show.
    PlayItemDetails* details() { return &m_details; }
    const PlayItemDetails* details() const { return &m_details; }
    PlayViewOptions* viewOptions() { return &m_viewOptions; }
    const PlayViewOptions* viewOptions() const { return &m_viewOptions; }

    // Observable fields.
    QString durationText() const { return m_durationText; }
    qint64 durationMs() const { return m_durationMs; }
    QString positionText() const { return m_positionText; }
    double progress() const { return m_progress; }
    QColor progressColour() const { return m_progressColour; }
    int playPauseIcon() const { return m_playPauseIcon; }
    int stateIcon() const { return m_stateIcon; }
    QString markText() const { return m_markText; }
    Micros lastPosition() const { return m_lastPosition; }

    MusicPtr currentMusic() const { return m_currentMusic; }
    // The score of the current item; the player view's score tab shows it.
    SongPtr currentScore() const { return m_currentScore; }
    // Holds the score of the current item for the views bound to it.
    SongNotifier* songNotifier() const { return m_songNotifier; }
    PlaySource playSource() const { return m_playSource; }
    SongPlayer* player();
    bool isPlayerPlaying();
    bool isPlayerPaused();

    // Playback.
    QCoro::Task<> playSong(MusicPtr music, PlaySource source);
    QCoro::Task<bool> playNext();
    QCoro::Task<bool> playPrevious();
    QCoro::Task<bool> playRandom();
    QCoro::Task<> repeatCurrentSong();
    void pausePlayback();
    void resumePlayback();
    void togglePlayPause();
    QCoro::Task<> stopAndResetPlayer();
    void seekToFraction(double fraction);
    // Seeks to ms only while the player plays; a paused or stopped player stays where it is.
    void seekIfPlaying(qint64 ms);
    void seekRelative(int deltaSeconds);
    void markPosition();
    void seekToMark();
    void publishPlayState(bool playing);
    // "我的歌单" of the play-list panel: the user's song lists; nullopt (with its toast) when
    // offline, not logged in or the request failed.
    QCoro::Task<std::optional<QList<SongList>>> fetchMySongLists();
    // Plays the chosen list from its first song. Answers whether the panel closes.
    QCoro::Task<bool> playMySongList(SongList list);
    // The main window was minimised or hidden: a paused song stops, so it starts afresh later.
    void onMainWindowHidden();

    // The handler of the channel "Media".
    QString onMediaMessage(const std::optional<QString>& message);

    // The song download from the player (a missing file of the current item).
    void downloadSongFromPlayer(MusicPtr item);
    QList<qint64> downloadIds() const { return m_downloadIds; }
    qint64 awaitedDownloadId() const { return m_awaitedDownloadId; }
    // The file an item plays from: its stored file, else the downloaded audio of its id.
    static QString localAudioPathOf(const Music& music);

    // Test seams: the handlers the player calls.
    void handlePlayerState(PlayState state);
    void handlePlayerPosition(Micros duration, Micros position);
    void handlePlayerFailure(const QString& error);

Q_SIGNALS:
    void changed();
    void currentMusicChanged();
    void currentScoreChanged();
    void positionChanged(qint64 micros);

protected:
    void onStart() override;

private:
    template <class T> void setField(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT changed();
    }
    void onPlaybackCompleted();
    bool refetchUnplayableDownload();
    QCoro::Task<> runDownload(MusicPtr item, qint64 id, QString url, QString target);
    // The song's downloaded file differs from the catalogue's size, so it is fetched again.
    static bool isStaleDownload(const Music& music, const QString& path);
    QCoro::Task<> seekTo(qint64 ms);

    Lookups m_lookups;
    std::function<qint64()> m_clock;

    QString m_durationText;
    qint64 m_durationMs = 0;
    QString m_positionText;
    double m_progress = 0.0;
    QColor m_progressColour = QColor(0xFF, 0xFF, 0xFF);
    int m_playPauseIcon = kIconPlay;
    int m_stateIcon = 0;
    QString m_markText;
    Micros m_lastPosition{0};

    qint64 m_lastCompletionMs = 0;
    bool m_completionArmed = false;
    SongPlayer* m_player = nullptr;
    MusicPtr m_currentMusic;
    SongPtr m_currentScore;
    SongNotifier* m_songNotifier = nullptr;
    PlaySource m_playSource = PlaySource::main;
    QList<qint64> m_downloadIds;
    QSet<qint64> m_refetchedSongs;
    qint64 m_awaitedDownloadId = 0;
    PlayList m_playList;
    PlayModes m_modes{this};
    PlayViewOptions m_viewOptions{this};
    PlayItemDetails m_details{[this]() { return m_currentMusic; }, this};
    quint64 m_playGeneration = 0;

    SleepTimer m_sleepTimer{this};
};
