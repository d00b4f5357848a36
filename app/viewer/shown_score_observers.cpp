#include "app/viewer/shown_score_observers.h"

#include <algorithm>

namespace {
// The lists alive, oldest first: a rebuilt score screen is made before the old one is gone.
QList<ShownScoreObservers*>& liveLists()
{
    static QList<ShownScoreObservers*> lists;
    return lists;
}
} // namespace

ShownScoreObservers* ShownScoreObservers::current()
{
    return liveLists().isEmpty() ? nullptr : liveLists().constLast();
}

ShownScoreObservers::ShownScoreObservers()
{
    // The observers of the screen this one replaces follow the new one.
    if (const ShownScoreObservers* previous = current())
        m_entries = previous->m_entries;
    liveLists().append(this);
}

ShownScoreObservers::~ShownScoreObservers()
{
    liveLists().removeOne(this);
}

void ShownScoreObservers::add(ShownScoreObserver* observer, QObject* lifetime)
{
    if (!observer || !lifetime)
        return;
    const bool known = std::any_of(m_entries.cbegin(), m_entries.cend(), [observer](const Entry& entry) {
        return entry.observer == observer && entry.lifetime;
    });
    if (!known)
        m_entries.append({observer, lifetime});
}

void ShownScoreObservers::remove(ShownScoreObserver* observer)
{
    m_entries.removeIf([observer](const Entry& entry) { return entry.observer == observer; });
}

void ShownScoreObservers::announce(const SongPtr& score, const SongBookPtr& book, const QString& description)
{
    m_entries.removeIf([](const Entry& entry) { return !entry.lifetime; });
    // A copy: an observer may add or remove observers while it is told.
    const QList<Entry> entries = m_entries;
    for (const Entry& entry : entries) {
        if (entry.lifetime)
            entry.observer->scoreShown(score, book, description);
    }
}

int ShownScoreObservers::size() const
{
    return int(std::count_if(m_entries.cbegin(), m_entries.cend(),
                             [](const Entry& entry) { return entry.lifetime; }));
}
