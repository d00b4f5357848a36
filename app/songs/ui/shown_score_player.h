#pragma once

#include "app/viewer/shown_score_observer.h"

#include <QObject>
#include <QPointer>

class PlayController;
class ShownScoreObservers;

// While the main player plays an item of another score, a newly shown score takes the player
// over with its own audio. It lives inside the play controller, so the score screen stops
// telling it when the player goes.
class ShownScorePlayer : public QObject, public ShownScoreObserver
{
    Q_OBJECT
public:
    // Once per player: a second call for the same player adds nothing.
    static void follow(PlayController* player, ShownScoreObservers* observers);

    void scoreShown(const SongPtr& score, const SongBookPtr& book, const QString& description) override;

private:
    explicit ShownScorePlayer(PlayController* player);
    bool playsOtherScore(qint64 scoreId) const;

    QPointer<PlayController> m_player;
};
