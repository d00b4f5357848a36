#include "app/songs/ui/shown_score_player.h"

#include "app/core/registry.h"
#include "app/songs/model/music.h"
#include "app/songs/play_controller.h"
#include "app/songs/score_audio.h"
#include "app/songs/ui/score_controller_screen.h"
#include "app/viewer/score_controller.h"
#include "app/viewer/shown_score_observers.h"

ShownScorePlayer::ShownScorePlayer(PlayController* player) : QObject(player), m_player(player) {}

void ShownScorePlayer::follow(PlayController* player, ShownScoreObservers* observers)
{
    if (!player || !observers)
        return;
    auto* follower = player->findChild<ShownScorePlayer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!follower)
        follower = new ShownScorePlayer(player);
    observers->add(follower, follower);
}

bool ShownScorePlayer::playsOtherScore(qint64 scoreId) const
{
    // The item's own score, not its audio id, tells whether the shown score is the one playing.
    return m_player && m_player->isPlayerPlaying() && m_player->playSource() == PlaySource::main &&
           m_player->currentMusic() && m_player->currentMusic()->imageId != scoreId;
}

void ShownScorePlayer::scoreShown(const SongPtr& score, const SongBookPtr& book, const QString& description)
{
    Q_UNUSED(description);
    if (!score || !playsOtherScore(score->id))
        return;
    m_player->stopAndResetPlayer();
    // The screen that showed the score, found now: a rebuilt score screen keeps this follower.
    if (auto* screen = Registry::find<ScoreController>())
        ScoreAudio::playScoreAudio(m_player, ScoreControllerScreen::of(screen, book), score);
}
