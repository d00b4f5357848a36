#pragma once

#include "app/library/song_book_list.h"
#include "app/core/registry.h"

#include <QCoro/QCoroTask>
#include <QPointer>

// Adds the library's steps to the app's start sequence: the database set-up, which the
// sequence waits for, then the book list and the folder scan. Service is the app service
// type, given by the shell so that this room needs none of its headers.
class LibraryStartup
{
public:
    template <class Service> static void install()
    {
        if (!markInstalled())
            return;
        Service::addAwaitedStep([]() { return prepareStep(); });
        Service::addAwaitedStep([]() -> QCoro::Task<> {
            QPointer<Service> service = Registry::find<Service>();
            CustomBookIdCounter counter{
                [service]() { return service ? service->lastCustomBookId : qint64(0); },
                [service](qint64 id) {
                    if (service)
                        service->lastCustomBookId = id;
                }};
            co_await loadBooks(counter);
        });
    }

    static QCoro::Task<> prepareStep();
    // The book list from "books.db", then the custom books of the data root.
    static QCoro::Task<> loadBooks(CustomBookIdCounter lastCustomBookId);

private:
    static bool markInstalled();
};
