#pragma once

#include "app/library/song_book_store.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <memory>

// Finds new book folders in the data root and drops custom books whose folder is gone. New
// custom books take ids past the last one given out, which the caller keeps for the run (the
// app service does), so two scans never hand out one id twice.
class CustomBookScanner
{
public:
    CustomBookScanner(std::function<qint64()> lastCustomBookId,
                      std::function<void(qint64)> setLastCustomBookId);

    // The store's book list must be complete (a finished reload), since known books are told
    // apart by name.
    QCoro::Task<> scan(std::shared_ptr<SongBookStore> store) const;

private:
    std::function<qint64()> m_lastCustomBookId;
    std::function<void(qint64)> m_setLastCustomBookId;
};
