/*
 * Records shown scores through a follower that is a child of the history controller and is deleted
 * with it.
 */
#include "app/viewer/shown_score_history.h"

#include "app/library/browse_history_controller.h"
#include "app/viewer/shown_score_observers.h"

ShownScoreHistory::ShownScoreHistory(BrowseHistoryController* history) : QObject(history), m_history(history)
{
}

void ShownScoreHistory::follow(BrowseHistoryController* history, ShownScoreObservers* observers)
{
    if (!history || !observers)
        return;
    // The existing child is reused and still added below, because observers may be a new list; add
    // ignores an observer it already knows.
    auto* follower = history->findChild<ShownScoreHistory*>(QString(), Qt::FindDirectChildrenOnly);
    if (!follower)
        follower = new ShownScoreHistory(history);
    observers->add(follower, follower);
}

void ShownScoreHistory::scoreShown(const SongPtr& score, const SongBookPtr& book, const QString& description)
{
    Q_UNUSED(book);
    Q_UNUSED(description);
    if (m_history)
        m_history->recordHistory(score);
}
