#pragma once

#include "app/core/base_controller.h"
#include "app/library/model/song.h"
#include "app/library/score_search.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>

// The state of the search panel "歌谱搜索": the kind (title or lyrics), the filter, the results
// of the last search and the history of terms.
class SearchPanelController : public BaseController
{
    Q_OBJECT
public:
    explicit SearchPanelController(QObject* parent = nullptr);

    // 0 title search ("歌名"), 1 lyric search ("歌词").
    int searchKind() const { return m_searchKind; }
    void setSearchKind(int kind);
    SearchFilter filter() const { return m_filter; }
    void setFilter(SearchFilter filter);
    bool loading() const { return m_loading; }
    const QList<SongPtr>& results() const { return m_results; }
    const QStringList& words() const { return m_words; }
    // The names of the books, in display order, that the book field offers.
    QStringList bookNames() const;

    bool historyShown() const { return m_historyShown; }
    const QStringList& history() const { return m_history; }
    void showSearchHistory();
    void hideSearchHistory();
    void clearSearchHistory();

    // Searches for the term in the book named bookText (all books when no book has that name).
    // A newer search makes the results of an older one that still runs go unused.
    QCoro::Task<> runPanelSearch(QString term, QString bookText);
    // The entry's lyrics with the last search's words marked, shown in the message sheet.
    QCoro::Task<> showSongWordsWithHits(SongPtr song);

Q_SIGNALS:
    void resultsChanged();
    void stateChanged();
    void historyChanged();

protected:
    void onStart() override;

private:
    void setLoading(bool loading);

    int m_searchKind = 0;
    SearchFilter m_filter = SearchFilter::none;
    bool m_loading = false;
    QList<SongPtr> m_results;
    QStringList m_words;
    bool m_historyShown = false;
    QStringList m_history;
    quint64 m_generation = 0;
};

// The key search of the upload pages' picker: no filter, no history.
QCoro::Task<QList<SongPtr>> runScoreSearch(QString term, QString bookText);
