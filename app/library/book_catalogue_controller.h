#pragma once

#include "app/core/base_controller.h"
#include "app/library/model/song_book.h"

#include <QList>
#include <QString>
#include <QStringList>

// The book chooser's state: the filters over the book list, the sort mode and the current book.
class BookCatalogueController : public BaseController
{
    Q_OBJECT
public:
    explicit BookCatalogueController(QObject* parent = nullptr);

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    bool onlyFollowed() const { return m_onlyFollowed; }
    void setOnlyFollowed(bool only);
    bool searchShown() const { return m_searchShown; }
    void toggleSearchShown();
    bool sortMode() const { return m_sortMode; }
    void toggleSortMode();
    // "全部", "常用歌本", "其他歌本" and, while a custom book exists at the start, "自定义".
    const QStringList& typeNames() const { return m_typeNames; }
    int selectedType() const { return m_selectedType; }
    qint64 typeFilter() const { return m_selectedType - 1; }
    void selectType(int index);

    const QList<SongBookPtr>& filteredBooks() const { return m_filteredBooks; }
    SongBookPtr currentBook() const { return m_currentBook; }
    void filterBooks();

    // Makes the book current and posts the book choice, then the chooser's close request.
    void chooseBook(const SongBookPtr& book);
    // Flips the follow flag and stores it; the lists keep their order until the next filter.
    void toggleFollow(const SongBookPtr& book);
    // Puts the book in order group n: stored, the book list and the rows sorted again.
    void setOrderGroup(const SongBookPtr& book, qint64 group);

Q_SIGNALS:
    void booksChanged();
    // One book's row changed (its follow flag); the rows keep their order.
    void bookChanged(const SongBookPtr& book);
    void stateChanged();
    void currentBookChanged();

protected:
    void onStart() override;

private:
    QString m_searchText;
    QStringList m_typeNames;
    bool m_onlyFollowed = false;
    bool m_searchShown = false;
    int m_selectedType = 0;
    bool m_sortMode = false;
    QList<SongBookPtr> m_filteredBooks;
    SongBookPtr m_currentBook;
};
