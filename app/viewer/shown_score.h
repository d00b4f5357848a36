#pragma once

#include "app/library/model/song.h"
#include "app/library/model/song_book.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

// The score screen as its parts (paging, local files) see it: they read the shown score and
// show others through it, without knowing the controller that owns them.
class ShownScore
{
public:
    virtual SongPtr displayedScore() const = 0;
    // The displayed score's book, by its book name.
    virtual SongBookPtr currentScoreBook() const = 0;
    virtual QString bookNameText() const = 0;
    // Where toasts and sheets show.
    virtual QObject* pageContext() const = 0;
    virtual QCoro::Task<bool> displayScore(SongPtr score) = 0;
    virtual QCoro::Task<> switchToBook(SongBookPtr book) = 0;
    // Lives as long as the screen and its parts: a guard for work that outlasts a call.
    virtual QObject* lifetime() = 0;

protected:
    ~ShownScore() = default;
};
