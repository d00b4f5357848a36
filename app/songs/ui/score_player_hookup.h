#pragma once

#include "app/songs/ui/play_view.h"
#include "app/viewer/score_playback.h"

#include <QCoro/QCoroTask>
#include <functional>

class ScoreController;
class QWidget;

// Joins the player to the app: the play controller in the registry, the score screen's
// playback, the mini player bar on the score area, and the main window's hiding.
namespace ScorePlayerHookup {
// Registers the play controller lazily; quitApp is what its sleep timer runs.
void registerPlayController(std::function<void()> quitApp);
// The score screen's mini player bar (null without a play controller), which the score area
// places along its bottom; it ends with the score area. The player follows the shown score from
// then on; the score controller follows the play events itself.
QWidget* attachToScoreScreen(ScoreController* score, QWidget* scoreArea);
// Minimising or hiding the main window stops a paused song.
void watchMainWindow(QWidget* window);
// The play button of the score screen.
QCoro::Task<> togglePlayCurrentScore(ScoreController* score);
} // namespace ScorePlayerHookup

// The score screen's play button, mode sheets and paging of the player, over the registered
// play controller.
class PlayerScorePlayback : public ScorePlayback
{
public:
    void togglePlayCurrentScore() override;
    void playPrevious() override;
    void playNext() override;
};

// The player page's score view: the score room's image view on the player's score.
class ImagePlayerScoreView : public PlayerScoreView
{
public:
    QWidget* makeScoreView(PlayController* controller) override;
};
