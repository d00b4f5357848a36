#include "app/shell/start_sequence.h"

#include "app/core/preference_keys.h"
#include "app/library/custom_book_scanner.h"
#include "app/library/database_setup.h"
#include "app/library/favorite_store.h"
#include "app/library/followed_books.h"
#include "app/library/song_book_store.h"
#include "app/service/after_login_sync.h"
#include "app/service/api_host_choice.h"
#include "app/service/file_download.h"
#include "app/service/host_list.h"
#include "app/service/online_config.h"
#include "app/shell/close_cleanup.h"
#include "app/shell/usage_statistics.h"
#include "app/songs/song_player.h"
#include "app/viewer/start_hand_over.h"

#include <QPointer>

// ModuleEntry::runMainStart prepares the folders, the preferences and the window, serves the
// close cleanup and the after-log-in steps and registers the app service with appSteps().
// The app service then:
//   1. picks the start page's verse and shows the version,
//   2. waits for the start page's first frame (the entry's gate),
//   3. starts the background steps (serviceSteps), none of which is waited for,
//   4. creates the data root,
//   5. awaits the awaited steps in turn (librarySteps, then the guard, which loads the books and
//      hands over).
// A step is a plain lambda that hands back its task: a capturing lambda must not be a coroutine.

namespace {
// The book list from "books.db", then the custom books of the data root. New custom book ids
// count on from the app service's last one.
QCoro::Task<> loadBooks(QPointer<AppService> service)
{
    if (!service)
        co_return;
    const CustomBookScanner customBooks = service->customBookScanner();
    const auto store = SongBookStore::current();
    co_await store->reload();
    co_await customBooks.scan(store);
}
} // namespace

std::vector<StartSteps::BackgroundStep> StartSequence::serviceSteps()
{
    return {
        []() { checkPrimaryApiHost(); },       []() { checkSecondaryApiHost(); },
        []() { refreshOnlineConfig(); },       []() { HostList::loadDownloadHosts(); },
        []() { HostList::refreshHostList(); }, []() { UsageStatistics::sendStatistics(); },
    };
}

std::vector<StartSteps::AwaitedStep> StartSequence::librarySteps()
{
    return {
        [](AppService&) { return prepareDatabases(); },
    };
}

StartSteps StartSequence::appSteps(ShowMainPage showMainPage)
{
    StartSteps steps;
    steps.background = serviceSteps();
    steps.awaited = librarySteps();
    // Last: the guard against a score image that made the previous run fail, then the automatic
    // log-in, the book load and the hand-over to the main page. The guard runs the load itself,
    // after the log-in has started, and times it for the log.
    const auto once = std::make_shared<StartHandOver::Once>();
    steps.awaited.push_back([once, showMainPage](AppService& service) {
        QPointer<AppService> ref(&service);
        return StartHandOver::scoreImageErrorGuard(once, showMainPage, [ref]() { return loadBooks(ref); });
    });
    return steps;
}

std::shared_ptr<CloseCleanup> StartSequence::closeCleanup()
{
    return std::make_shared<CloseCleanup>(std::vector<CloseCleanup::Step>{
        // This run's cached downloads go when "ClearCache" is on.
        []() {
            if (PrefKeys::ClearCache.get())
                DownloadedFiles::deleteAll();
        },
        []() { SongPlayer::stopAllPlayers(); },
    });
}

std::shared_ptr<AfterLoginSync> StartSequence::afterLoginSync()
{
    // Each synchronisation is one line here, in the order they run. The favourites ask only for
    // what changed since the newest stamp their table holds.
    return std::make_shared<AfterLoginSync>(std::vector<AfterLoginSync::Step>{
        // The followed books first: the favourites' step relies on them.
        [](QString loginName) { return syncFollowedBooksAfterLogin(loginName); },
        [](QString loginName) -> QCoro::Task<> {
            const qint64 since = co_await FavoriteStore::latestFavoriteUploadTime();
            co_await FavoriteStore::syncFavorites(loginName, since);
        },
    });
}
