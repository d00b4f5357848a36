/*
 * Links the play controller to the score screen and the main window through the registry.
 * registerPlayController() hands over a factory, and later code looks the controller up when it
 * needs it, so registration has to come first. The score screen's play button pauses a busy player
 * or starts the shown score's audio, and may then open the full player. Hiding the window reaches
 * the controller through an event filter.
 */
#include "app/songs/ui/score_player_hookup.h"

#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/songs/model/play_event.h"
#include "app/songs/play_controller.h"
#include "app/songs/score_audio.h"
#include "app/songs/ui/mini_player_bar.h"
#include "app/songs/ui/play_view.h"
#include "app/songs/ui/score_controller_screen.h"
#include "app/songs/ui/shown_score_player.h"
#include "app/viewer/score_controller.h"
#include "app/viewer/score_image_model.h"
#include "app/viewer/ui/image_view.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {
PlayController* player()
{
    return Registry::find<PlayController>();
}

class WindowHideWatch : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWidget*>(watched);
        // The same event type arrives on restoring or maximising, so the window's present state
        // decides whether this one counts.
        const bool minimised = event->type() == QEvent::WindowStateChange && window && window->isMinimized();
        // Not on a lost focus: another window of the desktop taking it stops nothing.
        if (event->type() == QEvent::Hide || minimised) {
            if (Registry::isRegistered<PlayController>())
                player()->onMainWindowHidden();
        }
        // The base filter returns false, so the window still receives the event.
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

void ScorePlayerHookup::registerPlayController(std::function<void()> quitApp)
{
    // The factory runs later, so it keeps its own copy of the quit handler.
    Registry::put<PlayController>([quitApp]() {
        auto* controller = new PlayController;
        if (quitApp)
            controller->sleepTimer()->setQuitHandler(quitApp);
        return controller;
    });
}

QCoro::Task<> ScorePlayerHookup::togglePlayCurrentScore(ScoreController* score)
{
    // The score screen can go away while the audio is being started, so it is looked at through
    // this pointer after the wait.
    QPointer<ScoreController> guard(score);
    PlayController* controller = player();
    if (!score || !controller || !score->displayedScore())
        co_return;
    // A busy main player makes this press a pause, and no audio is looked up for the shown score.
    if (score->mainPlayerBusy()) {
        controller->pausePlayback();
        co_return;
    }
    const bool playing = co_await ScoreAudio::playScoreAudio(
        controller, ScoreControllerScreen::of(score, score->currentScoreBook()), score->displayedScore());
    if (guard && playing && PrefKeys::ShowPlay.get())
        openPlayerView(controller, qobject_cast<QWidget*>(guard->pageContext()));
}

void PlayerScorePlayback::togglePlayCurrentScore()
{
    // A missing score controller arrives as null and ends the call at once. The task is not
    // awaited: QCoro starts it immediately and lets it run on when the result is dropped.
    ScorePlayerHookup::togglePlayCurrentScore(Registry::find<ScoreController>());
}

void PlayerScorePlayback::playPrevious()
{
    if (auto* controller = player())
        controller->playPrevious();
}

void PlayerScorePlayback::playNext()
{
    if (auto* controller = player())
        controller->playNext();
}

QWidget* ImagePlayerScoreView::makeScoreView(PlayController* controller)
{
    auto* model = new ScoreImageModel(controller->songNotifier());
    auto* view = new ImageView(model);
    // The view goes with the player's layout; its model goes with it.
    model->setParent(view);
    return view;
}

QWidget* ScorePlayerHookup::attachToScoreScreen(ScoreController* score, QWidget* scoreArea)
{
    PlayController* controller = player();
    if (!score || !scoreArea || !controller)
        return nullptr;
    // A rebuilt score screen may attach again: the player keeps a single follower, which is added
    // to the new screen's observers.
    ShownScorePlayer::follow(controller, score->shownScoreObservers());
    auto* bar = new MiniPlayerBar(controller, scoreArea);
    // The player is looked up at each request instead of being captured, and the connection ends
    // with the score area.
    QObject::connect(bar, &MiniPlayerBar::openPlayerRequested, scoreArea, [bar]() {
        if (auto* c = player())
            openPlayerView(c, bar);
    });
    return bar;
}

void ScorePlayerHookup::watchMainWindow(QWidget* window)
{
    // The window owns the filter, which goes when it does. Call this once per window, since a
    // second filter would report each hiding twice.
    if (window)
        window->installEventFilter(new WindowHideWatch(window));
}
