/*
 * Drives the search panel: it turns the typed term and book name into a title or lyric search,
 * keeps the results and shows the lyrics of an entry. The words of the last search are kept
 * because showSongWordsWithHits marks them later. Both coroutines can outlive the controller, so
 * after each wait they check a QPointer before touching members. runScoreSearch at the end does a
 * plain title search without any of this state.
 */
#include "app/library/search_panel_controller.h"

#include "app/core/preference_keys.h"
#include "app/core/sheet_service.h"
#include "app/core/toast_util.h"
#include "app/library/song_book_store.h"
#include "app/service/lyric_api.h"

#include <QPointer>

namespace {
const QString kNothingFound = QStringLiteral("未搜索到相关歌谱");

// Answers 0, which the searches read as all books, for a blank field and also for a name that no
// loaded book has.
qint64 bookIdFor(const QString& bookText)
{
    const QString name = bookText.trimmed();
    if (name.isEmpty())
        return 0;
    const SongBookPtr book = SongBookStore::current()->bookByName(name);
    return book ? book->id : 0;
}
} // namespace

QStringList SearchPanelController::bookNames() const
{
    QStringList names;
    for (const SongBookPtr& book : SongBookStore::current()->books())
        names.append(book->name);
    return names;
}

SearchPanelController::SearchPanelController(QObject* parent) : BaseController(parent) {}

void SearchPanelController::onStart()
{
    watchThemeColors();
}

void SearchPanelController::setSearchKind(int kind)
{
    // Any value other than 1 selects the title search, so m_searchKind is only ever 0 or 1.
    m_searchKind = kind == 1 ? 1 : 0;
    Q_EMIT stateChanged();
}

void SearchPanelController::setFilter(SearchFilter filter)
{
    m_filter = filter;
    Q_EMIT stateChanged();
}

void SearchPanelController::setLoading(bool loading)
{
    m_loading = loading;
    Q_EMIT stateChanged();
}

void SearchPanelController::showSearchHistory()
{
    // Read from the preference each time, because saveSearchHistory writes there and not to
    // m_history. An empty history stays hidden.
    m_history = searchHistoryTerms(PrefKeys::SearchHistory.get());
    m_historyShown = !m_history.isEmpty();
    Q_EMIT historyChanged();
}

void SearchPanelController::hideSearchHistory()
{
    m_historyShown = false;
    Q_EMIT historyChanged();
}

void SearchPanelController::clearSearchHistory()
{
    PrefKeys::SearchHistory.set(QString());
    m_history.clear();
    m_historyShown = false;
    Q_EMIT historyChanged();
}

// A blank term closes the history and leaves the earlier results and words in place. Otherwise the
// term is saved before the search runs, so it is remembered even if nothing is found.
QCoro::Task<> SearchPanelController::runPanelSearch(QString term, QString bookText)
{
    hideSearchHistory();
    const QString trimmed = term.trimmed();
    if (trimmed.isEmpty())
        co_return;
    m_words = splitSearchTerm(trimmed);
    const qint64 bookId = bookIdFor(bookText);
    saveSearchHistory(trimmed);
    m_results.clear();
    Q_EMIT resultsChanged();
    // Numbers this search. If a second one starts during the wait, m_generation is 2 while the
    // first still holds 1, and the first drops its results below.
    const quint64 generation = ++m_generation;
    QPointer<SearchPanelController> self(this);
    QList<SongPtr> found;
    if (m_searchKind == 0) {
        found = co_await searchScoresByKey(bookId, m_words, m_filter);
    } else {
        setLoading(true);
        found = co_await searchLyrics(bookId, m_words, PrefKeys::LoginName.get(), m_filter);
        if (self)
            setLoading(false);
    }
    // self must be tested first: m_generation is a member and cannot be read once the controller
    // is gone.
    if (!self || generation != m_generation)
        co_return;
    m_results = found;
    Q_EMIT resultsChanged();
    if (m_results.isEmpty())
        showToast(kNothingFound);
}

QCoro::Task<> SearchPanelController::showSongWordsWithHits(SongPtr song)
{
    if (!song)
        co_return;
    QPointer<SearchPanelController> self(this);
    // Copied before the first wait, since a new search may replace m_words meanwhile. After the
    // loading flag is reset nothing below uses a member.
    const QStringList words = m_words;
    setLoading(true);
    const auto fetched = co_await fetchDownloadText(song->id);
    if (self)
        setLoading(false);
    QString text;
    if (fetched.success()) {
        text = fetched.data();
        if (text.isEmpty())
            text = co_await readSongWordsOffline(song->id);
    } else {
        // The stored words are tried before any error is shown, so a failed request goes unnoticed
        // when offline.db has the lyrics. With neither words nor an error text, the general
        // message below appears.
        text = co_await readSongWordsOffline(song->id);
        const QString error = requestResultErrorText(fetched);
        if (text.isEmpty() && !error.isEmpty()) {
            showToast(error);
            co_return;
        }
    }
    if (text.isEmpty()) {
        showToast(QStringLiteral("歌词尚未编辑完成"));
        co_return;
    }
    if (SheetService* sheets = SheetService::instance()) {
        SheetRequest request;
        request.title = song->name;
        sheets->showMessageSheet(markSearchHits(text, words), std::move(request));
    }
}

QCoro::Task<QList<SongPtr>> runScoreSearch(QString term, QString bookText)
{
    const QString trimmed = term.trimmed();
    if (trimmed.isEmpty())
        co_return QList<SongPtr>();
    const auto found =
        co_await searchScoresByKey(bookIdFor(bookText), splitSearchTerm(trimmed), SearchFilter::none);
    if (found.isEmpty())
        showToast(kNothingFound);
    co_return found;
}
