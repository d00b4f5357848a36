#pragma once

#include "app/library/model/song.h"
#include "app/library/model/song_book.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <functional>

// The side panels of the main page that follow the displayed score.
enum class ScorePanel
{
    sameName,
    description,
    songs,
    favorites,
};

// What the score screen asks of parts that it cannot include: the main page above it (its side
// panels) and the rooms that bring the player, the recorder, favourites, projection, printing,
// uploads and exports. Each is filled by the part that owns it; an empty one is skipped and its
// control stays hidden, and no empty one ever makes a score fail to show.
struct ScoreScreenHooks
{
    // The main page.
    std::function<bool(ScorePanel)> isPanelActive;
    std::function<bool()> isWordsEditPanelShown;
    std::function<void(const SongPtr&)> postEventAndCloseNarrowPanel;
    std::function<void(const SongPtr&)> showScoreDescription;
    // Back handlers of the main page: added at the score screen's start, removed at its close.
    std::function<int(std::function<bool()>)> addBackHandler;
    std::function<void(int)> removeBackHandler;

    // Player and recorder.
    std::function<QCoro::Task<>()> stopRecording;
    std::function<void()> startRecording;
    // True when the player plays, for the score screen, an item of another score than this id.
    std::function<bool(qint64 scoreId)> mainPlayerPlaysOtherScore;
    std::function<void()> stopAndResetPlayer;
    std::function<void(const SongPtr&)> playScoreAudio;
    std::function<void()> togglePlayCurrentScore;
    std::function<void()> playPrevious;
    std::function<void()> playNext;

    // Favourites.
    std::function<bool(const Song&)> isFavoriteImage;
    std::function<QCoro::Task<bool>(SongPtr)> toggleFavoriteImage;

    // Panels of other rooms that follow the displayed score.
    std::function<void(const SongPtr&)> forwardToSongsPanel;
    std::function<void(const SongPtr&)> forwardToFavoritesPanel;
    std::function<void(const SongPtr&)> forwardToSongWordsPanel;
    std::function<void(const SongPtr&)> setScoreTexts;

    // Projection, printing, uploads, exports, the file manager.
    std::function<void()> startProjection;
    std::function<void()> closeProjectionWindows;
    std::function<void(const SongPtr&)> printScore;
    std::function<void(const SongPtr&, int kind, std::function<void(int)> progress)> pickSongFileAndUpload;
    std::function<void(const SongPtr&, bool song)> exportScoreAudio;
    std::function<void(const SongBookPtr&, bool song)> exportBookAudio;
    std::function<void(const SongPtr&)> openScoreFolder;

    // The start: the automatic log-in, started and not awaited.
    std::function<void()> autoLogin;
    // The start: the books are loaded, so the main page may be built behind the start page
    // while the start page's minimum time runs.
    std::function<void()> prepareMainPage;
};

ScoreScreenHooks& scoreScreenHooks();
