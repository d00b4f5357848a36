#pragma once

#include "app/viewer/shown_score_observer.h"

#include <QList>
#include <QObject>
#include <QPointer>

// The observers of the score on show, in the order they came. Each is kept while the object it
// lives in lives, so an observer that dies leaves the list without telling it.
class ShownScoreObservers
{
public:
    // The one list of the running score screen, or null before the screen exists.
    static ShownScoreObservers* current();

    ShownScoreObservers();
    ~ShownScoreObservers();
    ShownScoreObservers(const ShownScoreObservers&) = delete;
    ShownScoreObservers& operator=(const ShownScoreObservers&) = delete;

    // Adding an observer twice keeps its first place.
    void add(ShownScoreObserver* observer, QObject* lifetime);
    void remove(ShownScoreObserver* observer);
    void announce(const SongPtr& score, const SongBookPtr& book, const QString& description);
    int size() const;

private:
    struct Entry
    {
        ShownScoreObserver* observer = nullptr;
        QPointer<QObject> lifetime;
    };
    QList<Entry> m_entries;
};
