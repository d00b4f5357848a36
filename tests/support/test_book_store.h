#pragma once

#include "app/core/registry.h"
#include "app/library/song_book_store.h"

#include <QtGlobal>
#include <memory>

// A store of the test's own, served through the Registry while it lives, so no test sees the
// books another left behind. Make it after the TestEnvironment: the environment empties the
// Registry when it starts.
class TestBookStore
{
public:
    TestBookStore() : m_store(std::make_shared<SongBookStore>()), m_serving(m_store) {}

    SongBookStore* operator->() const { return get(); }
    SongBookStore* get() const { return served().get(); }
    // For the calls that take the store itself.
    const std::shared_ptr<SongBookStore>& store() const { return served(); }

private:
    const std::shared_ptr<SongBookStore>& served() const
    {
        // The code under test asks the Registry: a store that is no longer served would be a
        // second list that the test fills in vain.
        if (Registry::service<SongBookStore>() != m_store)
            qFatal("TestBookStore: the store is no longer served (made before the TestEnvironment?)");
        return m_store;
    }

    std::shared_ptr<SongBookStore> m_store;
    Registry::Serving<SongBookStore> m_serving;
};
