#pragma once

#include "app/core/base_controller.h"
#include "app/songs/model/song_list.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What the create/modify sheet hands over.
struct SongListForm
{
    QString name;
    QString singer;
    QString description;
    bool isPrivate = true;
};

// The song-list page: four tabs of lists, their loading and paging, the search, saving,
// deleting and playing a list.
class SongListController : public BaseController
{
    Q_OBJECT
public:
    enum Tab
    {
        allTab = 0,
        sharedTab = 1,
        mineTab = 2,
        searchTab = 3
    };

    using BaseController::BaseController;

    static QStringList tabTitles();
    int tabIndex() const { return m_tabIndex; }
    // A switch of the page's tabs: the lists of the tab load when they are still empty.
    QCoro::Task<> selectTab(int index);
    bool busy() const { return m_busy > 0; }

    const QList<SongList>& allLists() const { return m_allLists; }
    const QList<SongList>& sharedLists() const { return m_sharedLists; }
    const QList<SongList>& myLists() const { return m_myLists; }
    const QList<SongList>& followedLists() const { return m_followedLists; }
    const QList<SongList>& searchResults() const { return m_searchResults; }

    QCoro::Task<> loadSongListsTab(int tab);
    // The grid of tab 0 or 1 was scrolled to its end: one more page, once per arrival.
    QCoro::Task<> reachedEnd(int tab);
    // Searches 500 ms after the last change, with the text of that change.
    void onSongListSearchChanged(const QString& text);
    QCoro::Task<> playSongList(SongList list);
    // Creates (no list) or modifies the list from the form; the saved list, or none with a toast.
    QCoro::Task<std::optional<SongList>> saveSongList(std::optional<SongList> list, SongListForm form);
    QCoro::Task<> deleteSongListFromMenu(SongList list);
    void appendToMyLists(const SongList& list);
    // The detail panel's follow and unfollow; an unfollow removes every copy of the list.
    void addFollowedList(const SongList& list);
    void removeFollowedList(qint64 songListId);
    // A new or removed cover shows on every tile of that list.
    void setListImageId(qint64 songListId, qint64 imageId);

    static constexpr int kSearchDelayMs = 500;

Q_SIGNALS:
    void changed();

protected:
    void onStart() override;

private:
    QCoro::Task<> search(QString text, quint64 generation);
    QList<SongList>* listsOf(int tab);

    int m_tabIndex = 0;
    int m_busy = 0;
    bool m_endReached[2] = {false, false};
    bool m_pageLoading[2] = {false, false};
    quint64 m_mineGeneration = 0;
    quint64 m_searchGeneration = 0;
    QList<SongList> m_allLists;
    QList<SongList> m_sharedLists;
    QList<SongList> m_myLists;
    QList<SongList> m_followedLists;
    QList<SongList> m_searchResults;
};
