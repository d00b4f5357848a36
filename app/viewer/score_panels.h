#pragma once

#include "app/library/model/song.h"

#include <functional>

// The side panels of the main page that follow the displayed score.
enum class ScorePanel
{
    sameName,
    description,
    songs,
    favorites,
};

// The main page as the score screen reaches it; served by the shell once the page exists.
class ScorePanels
{
public:
    virtual ~ScorePanels() = default;
    virtual bool isPanelActive(ScorePanel panel) const = 0;
    virtual bool isWordsEditPanelShown() const = 0;
    // Shows the score through the main page, which hides a narrow side panel.
    virtual void postEventAndCloseNarrowPanel(const SongPtr& score) = 0;
    virtual void showScoreDescription(const SongPtr& score) = 0;
    // Back handlers of the main page: added at the score screen's start, removed at its close.
    virtual int addBackHandler(std::function<bool()> handler) = 0;
    virtual void removeBackHandler(int id) = 0;
};

// The song-words panel, following the displayed score. Without it the lyrics button stays hidden.
class ScoreWordsPanel
{
public:
    virtual ~ScoreWordsPanel() = default;
    virtual void forwardToSongWordsPanel(const SongPtr& score) = 0;
};

// Opens or closes the song-words editor (it toggles), loading the given score, else the one on
// show; showNext offers the next score waiting for proof-reading. Pages without it hide their
// button.
class WordsEditOpener
{
public:
    virtual ~WordsEditOpener() = default;
    virtual void openWordsEditPanel(const SongPtr& score, bool showNext) = 0;
};
