#pragma once

#include <QCoro/QCoroTask>
#include <functional>

class ScoreController;
class QWidget;

// Joins the player to the app: the play controller in the registry, the score screen's play
// hooks, the mini player bar on the score area, and the main window's hiding.
namespace ScorePlayerHookup {
// Registers the play controller lazily; quitApp is what its sleep timer runs.
void registerPlayController(std::function<void()> quitApp);
// The score screen's play button, mode sheets, paging of the player and the score views of
// the player; installed once.
void installScoreHooks();
// The score screen following the play events, and its mini player bar (null without a play
// controller), which the score area places along its bottom. Both end with the score area.
QWidget* attachToScoreScreen(ScoreController* score, QWidget* scoreArea);
// Minimising or hiding the main window stops a paused song.
void watchMainWindow(QWidget* window);
// The play button of the score screen.
QCoro::Task<> togglePlayCurrentScore(ScoreController* score);
} // namespace ScorePlayerHookup
