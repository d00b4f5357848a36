/*
 * Runs the library's start steps: databases first, then the book list, then the custom books.
 */
#include "app/library/library_startup.h"

#include "app/library/database_setup.h"
#include "app/library/song_book_list.h"

QCoro::Task<> LibraryStartup::prepareStep()
{
    co_await prepareDatabases();
}

QCoro::Task<> LibraryStartup::loadBooks(CustomBookIdCounter lastCustomBookId)
{
    co_await reloadSongBooks();
    co_await scanCustomBooks(std::move(lastCustomBookId));
}

bool LibraryStartup::markInstalled()
{
    // Lives as long as the process, so a second install() adds no steps.
    static bool installed = false;
    if (installed)
        return false;
    installed = true;
    return true;
}
