/*
 * Keeps the book chooser's filters and current book, and derives the visible list from
 * SongBookStore. A change of type, search text or followed filter runs filterBooks, which replaces
 * the list and emits booksChanged. A choice goes out as app events, while follow and order edits
 * change the shared book object and pass it to setFavorite.
 */
#include "app/library/book_catalogue_controller.h"

#include "app/core/event_bus.h"
#include "app/core/panel_request_event.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/library/catalogue_index.h"
#include "app/library/followed_books.h"
#include "app/library/model/book_selected_event.h"
#include "app/library/song_book_store.h"

#include <algorithm>

BookCatalogueController::BookCatalogueController(QObject* parent)
    : BaseController(parent), m_typeNames{QStringLiteral("全部"), QStringLiteral("常用歌本"),
                                          QStringLiteral("其他歌本"), QStringLiteral("自定义")}
{
}

void BookCatalogueController::onStart()
{
    watchThemeColors();
    m_currentBook = SongBookStore::current()->bookByName(PrefKeys::BookName.get());
    // Follows the stored book name, so a change of the preference made elsewhere also moves the
    // current book.
    addPrefListener(PrefKeys::BookName.name(), this, [this](const PrefValue&) {
        m_currentBook = SongBookStore::current()->bookByName(PrefKeys::BookName.get());
        Q_EMIT currentBookChanged();
    });
    // A reload (the "目录重置") brings new book objects: the rows and the current book's mark
    // follow them at once, not only when the book changes.
    connect(SongBookStore::current().get(), &SongBookStore::booksChanged, this, [this]() {
        m_currentBook = SongBookStore::current()->bookByName(PrefKeys::BookName.get());
        filterBooks();
        Q_EMIT currentBookChanged();
    });
    const bool hasCustom =
        std::any_of(SongBookStore::current()->books().cbegin(), SongBookStore::current()->books().cend(),
                    [](const SongBookPtr& book) { return book->bookType == SongBook::kCustomBookType; });
    // The custom type is the last name, so dropping it leaves the other indices, from which
    // typeFilter is computed, unchanged.
    if (!hasCustom)
        m_typeNames.removeLast();
    filterBooks();
}

void BookCatalogueController::setSearchText(const QString& text)
{
    m_searchText = text;
    filterBooks();
}

void BookCatalogueController::setOnlyFollowed(bool only)
{
    m_onlyFollowed = only;
    filterBooks();
}

void BookCatalogueController::toggleSearchShown()
{
    m_searchShown = !m_searchShown;
    Q_EMIT stateChanged();
}

void BookCatalogueController::toggleSortMode()
{
    // The filtered list stays as it is; booksChanged goes out so that the rows can follow the new
    // mode.
    m_sortMode = !m_sortMode;
    Q_EMIT stateChanged();
    Q_EMIT booksChanged();
}

void BookCatalogueController::selectType(int index)
{
    if (index < 0 || index >= m_typeNames.size())
        return;
    // typeFilter is this index minus one: index 0 gives -1, which lets every type through, and
    // index 1 gives book type 0.
    m_selectedType = index;
    Q_EMIT stateChanged();
    filterBooks();
}

void BookCatalogueController::filterBooks()
{
    m_filteredBooks =
        filterChooserBooks(SongBookStore::current()->books(), typeFilter(), m_searchText, m_onlyFollowed);
    Q_EMIT booksChanged();
}

void BookCatalogueController::chooseBook(const SongBookPtr& book)
{
    if (!book)
        return;
    // Set before the events are posted, so their handlers find the new book here. The BookName
    // preference is not written in this method.
    m_currentBook = book;
    Q_EMIT currentBookChanged();
    postAppEvent(BookSelectedEvent{book});
    postAppEvent(PanelRequestEvent{PanelRequestKind::book, PanelRequestAction::close});
}

void BookCatalogueController::toggleFollow(const SongBookPtr& book)
{
    if (!book)
        return;
    // The filtered list holds pointers to the same object, so it shows the new flag without a
    // rebuild. With the followed filter on, a book just unfollowed stays listed until filterBooks
    // runs again.
    book->isFollowed = !book->isFollowed;
    setFavorite(book);
    Q_EMIT bookChanged(book);
}

void BookCatalogueController::setOrderGroup(const SongBookPtr& book, qint64 group)
{
    if (!book)
        return;
    book->customOrder = group;
    setFavorite(book);
    // The store's booksChanged filters the sorted books again, and the rows follow.
    SongBookStore::current()->sort();
}
