/*
 * Keeps the lists and tabs of one book's catalogue index in step with the book named in the
 * preferences and with the keyword. A start or a book change builds the lists at once from the
 * scores in memory; if there are none, a coroutine loads them and builds the lists again. A typed
 * keyword goes through a timer and refilters the number list alone. The signals go out once the
 * fields are set, so a view can read the getters straight away.
 */
#include "app/library/catalogue_index_controller.h"

#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/library/song_book_store.h"

#include <QPointer>

namespace {
const QString kCategoryTab = QStringLiteral("分类");

QStringList labelsFor(const SongBookPtr& book)
{
    QStringList labels{QStringLiteral("编号"), QStringLiteral("笔画"), QStringLiteral("拼音")};
    // The category tab comes last, so the first three indexes mean the same with or without it.
    if (book && !book->categorys.isEmpty())
        labels.append(kCategoryTab);
    return labels;
}

QCoro::Task<> loadAndIndex(QPointer<CatalogueIndexController> controller, SongBookPtr book,
                           quint64 generation, quint64* current)
{
    const auto store = SongBookStore::current();
    co_await store->loadSongsIfStale(book);
    // The counter lives in the controller, so the null check must come first. If load 1 is still
    // waiting when load 2 starts for another book, load 1 finds 1 != 2 and rebuilds nothing.
    if (controller && *current == generation)
        controller->loadCatalogueIndex();
}
} // namespace

CatalogueIndexController::CatalogueIndexController(QObject* parent) : BaseController(parent)
{
    m_keywordTimer.setSingleShot(true);
    m_keywordTimer.setInterval(kKeywordDelayMs);
    connect(&m_keywordTimer, &QTimer::timeout, this, [this]() {
        m_numberList = m_book ? CatalogueIndex::filterNumbers(m_book->songs, m_keyword) : QList<SongPtr>();
        Q_EMIT numbersChanged();
    });
}

void CatalogueIndexController::onStart()
{
    watchThemeColors();
    m_book = SongBookStore::current()->bookByName(PrefKeys::BookName.get());
    m_title = m_book ? m_book->name : QString();
    m_tabLabels = labelsFor(m_book);
    addPrefListener(PrefKeys::BookName.name(), this,
                    [this](const PrefValue&) { onCatalogueBookChanged(PrefKeys::BookName.get()); });
    loadCatalogueIndex();
    if (m_book && m_book->songs.isEmpty()) {
        const quint64 generation = ++m_loadGeneration;
        loadAndIndex(this, m_book, generation, &m_loadGeneration);
    }
}

void CatalogueIndexController::showTab(int index)
{
    if (index < 0 || index >= m_tabLabels.size() || index == m_shownTab)
        return;
    m_shownTab = index;
    Q_EMIT shownTabChanged();
}

void CatalogueIndexController::setKeyword(const QString& keyword)
{
    // A restarted single-shot timer fires once, 500 ms after the last change.
    m_keyword = keyword;
    m_keywordTimer.start();
}

void CatalogueIndexController::loadCatalogueIndex()
{
    m_numberList.clear();
    m_strokeGroups.clear();
    m_pinyinGroups.clear();
    m_categoryGroups.clear();
    m_categorySections.clear();
    if (m_book) {
        const QList<SongPtr>& songs = m_book->songs;
        m_numberList = CatalogueIndex::filterNumbers(songs, m_keyword);
        m_strokeGroups = CatalogueIndex::strokeGroups(songs);
        m_pinyinGroups = CatalogueIndex::pinyinGroups(songs);
        m_categorySections = CatalogueIndex::categorySections(m_book->categorys);
        // Without a single valid section the category groups stay cleared, even if scores carry a
        // category.
        if (!m_categorySections.isEmpty())
            m_categoryGroups = CatalogueIndex::categoryGroups(songs);
    }
    Q_EMIT indexChanged();
    Q_EMIT numbersChanged();
}

void CatalogueIndexController::setScoreTexts(const SongPtr& score)
{
    m_selected = score;
    Q_EMIT selectionChanged();
}

void CatalogueIndexController::onCatalogueBookChanged(const QString& name)
{
    // Being told the name of the book already in use rebuilds nothing.
    if (name == m_title)
        return;
    m_book = SongBookStore::current()->bookByName(name);
    m_title = m_book ? m_book->name : QString();
    loadCatalogueIndex();
    if (m_book && m_book->songs.isEmpty()) {
        const quint64 generation = ++m_loadGeneration;
        loadAndIndex(this, m_book, generation, &m_loadGeneration);
    }
    updateTabs();
}

void CatalogueIndexController::updateTabs()
{
    const QStringList labels = labelsFor(m_book);
    // The labels differ only when the category tab comes or goes. Returning to tab 0 keeps
    // m_shownTab in range: index 3 does not exist with three labels.
    if (labels != m_tabLabels) {
        m_tabLabels = labels;
        m_shownTab = 0;
        Q_EMIT tabsChanged();
        Q_EMIT shownTabChanged();
    }
    resetScrollPosition();
}
