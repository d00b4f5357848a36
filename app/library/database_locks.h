#pragma once

#include "app/core/async_mutex.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <vector>

// One first-come-first-served lock per database file path (the text exactly as passed). An
// entry is made at the first access to a path and kept for the life of the process.
class DatabaseLocks
{
public:
    static AsyncMutex& lockFor(const QString& path);

    // Takes the locks of all the given paths in one fixed order (sorted, duplicates once),
    // so two accesses that touch the same files never wait for each other in a circle.
    static QCoro::Task<std::vector<AsyncMutex::Guard>> lockAll(QStringList paths);
};
