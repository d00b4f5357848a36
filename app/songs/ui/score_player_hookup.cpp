#include "app/songs/ui/score_player_hookup.h"

#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/songs/model/play_event.h"
#include "app/songs/play_controller.h"
#include "app/songs/score_audio.h"
#include "app/songs/ui/mini_player_bar.h"
#include "app/songs/ui/play_view.h"
#include "app/songs/ui/same_name_songs_sheet.h"
#include "app/viewer/same_name_panel_controller.h"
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

// The score screen as the audio of its score sees it, with the book of the shown score as it
// was when playback was asked for.
class ScoreControllerScreen : public ScoreAudio::Screen
{
public:
    ScoreControllerScreen(ScoreController* score, SongBookPtr book)
        : m_score(score), m_book(std::move(book)), m_context(score->pageContext())
    {
    }

    bool songMode() const override { return !m_score || m_score->songMode(); }
    void toggleSongMode() override
    {
        if (m_score)
            m_score->toggleSongMode();
    }
    SongBookPtr book() const override { return m_book; }
    QObject* context() const override { return m_context; }
    QCoro::Task<bool> showSameNameSongs(SongPtr entry) override
    {
        QPointer<ScoreController> guard = m_score;
        const QList<SongPtr> entries = co_await SameNamePanelController::sameNameScores(entry);
        if (!guard)
            co_return false;
        auto onSelect = [guard](int index) {
            if (guard)
                guard->setSameNameSelection(index);
        };
        co_return SameNameSongsSheet::open(player(), entry, entries, onSelect,
                                           qobject_cast<QWidget*>(guard->pageContext())) != nullptr;
    }

private:
    QPointer<ScoreController> m_score;
    SongBookPtr m_book;
    QObject* m_context;
};

ScoreAudio::ScreenPtr screenOf(ScoreController* score, SongBookPtr book)
{
    return std::make_shared<ScoreControllerScreen>(score, std::move(book));
}

class WindowHideWatch : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWidget*>(watched);
        const bool minimised = event->type() == QEvent::WindowStateChange && window && window->isMinimized();
        // Not on a lost focus: another window of the desktop taking it stops nothing.
        if (event->type() == QEvent::Hide || minimised) {
            if (Registry::isRegistered<PlayController>())
                player()->onMainWindowHidden();
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

void ScorePlayerHookup::registerPlayController(std::function<void()> quitApp)
{
    Registry::put<PlayController>([quitApp]() {
        auto* controller = new PlayController;
        if (quitApp)
            controller->setQuitHandler(quitApp);
        return controller;
    });
}

QCoro::Task<> ScorePlayerHookup::togglePlayCurrentScore(ScoreController* score)
{
    QPointer<ScoreController> guard(score);
    PlayController* controller = player();
    if (!score || !controller || !score->displayedScore())
        co_return;
    if (score->mainPlayerBusy()) {
        controller->pausePlayback();
        co_return;
    }
    const bool playing = co_await ScoreAudio::playScoreAudio(
        controller, screenOf(score, score->currentScoreBook()), score->displayedScore());
    if (guard && playing && PrefKeys::ShowPlay.get())
        openPlayerView(controller, qobject_cast<QWidget*>(guard->pageContext()));
}

bool PlayerScorePlayback::mainPlayerPlaysOtherScore(qint64 scoreId) const
{
    PlayController* controller = player();
    // The item's own score, not its audio id, tells whether the shown score is the one playing.
    return controller && controller->isPlayerPlaying() && controller->playSource() == PlaySource::main &&
           controller->currentMusic() && controller->currentMusic()->imageId != scoreId;
}

void PlayerScorePlayback::stopAndResetPlayer()
{
    if (auto* controller = player())
        controller->stopAndResetPlayer();
}

void PlayerScorePlayback::playScoreAudio(const SongPtr& entry, const SongBookPtr& book)
{
    auto* score = Registry::find<ScoreController>();
    if (score && player())
        ScoreAudio::playScoreAudio(player(), screenOf(score, book), entry);
}

void PlayerScorePlayback::togglePlayCurrentScore()
{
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
    auto* bar = new MiniPlayerBar(controller, scoreArea);
    QObject::connect(bar, &MiniPlayerBar::openPlayerRequested, scoreArea, [bar]() {
        if (auto* c = player())
            openPlayerView(c, bar);
    });
    return bar;
}

void ScorePlayerHookup::watchMainWindow(QWidget* window)
{
    if (window)
        window->installEventFilter(new WindowHideWatch(window));
}
