#include "app/library/database_locks.h"

#include <QHash>
#include <memory>

namespace {
QHash<QString, std::shared_ptr<AsyncMutex>>& locks()
{
    static QHash<QString, std::shared_ptr<AsyncMutex>> map;
    return map;
}
} // namespace

AsyncMutex& DatabaseLocks::lockFor(const QString& path)
{
    auto& map = locks();
    auto it = map.find(path);
    if (it == map.end())
        it = map.insert(path, std::make_shared<AsyncMutex>());
    return *it.value();
}

QCoro::Task<std::vector<AsyncMutex::Guard>> DatabaseLocks::lockAll(QStringList paths)
{
    paths.sort();
    paths.removeDuplicates();
    std::vector<AsyncMutex::Guard> guards;
    guards.reserve(paths.size());
    for (const QString& path : paths) {
        // Awaited into a local: an awaited value in an argument list is a temporary GCC 12 may
        // destroy twice.
        AsyncMutex::Guard guard = co_await lockFor(path).lock();
        guards.push_back(std::move(guard));
    }
    co_return guards;
}
