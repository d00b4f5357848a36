#pragma once

#include "app/viewer/shown_score_observer.h"

#include <QObject>
#include <QPointer>

class BrowseHistoryController;
class ShownScoreObservers;

// Puts every shown score into the browse history. It lives inside the history's controller, so
// the score screen stops telling it when the history goes.
class ShownScoreHistory : public QObject, public ShownScoreObserver
{
    Q_OBJECT
public:
    // Once per history: a second call for the same history adds nothing.
    static void follow(BrowseHistoryController* history, ShownScoreObservers* observers);

    void scoreShown(const SongPtr& score, const SongBookPtr& book, const QString& description) override;

private:
    explicit ShownScoreHistory(BrowseHistoryController* history);

    QPointer<BrowseHistoryController> m_history;
};
