/*
 * Drives the favourites panel: the user's favourites filtered by collection and text, the
 * collections themselves, two feeds from the service, and playback of what is shown. m_favorites
 * holds the loaded rows and m_shownSongs is rebuilt from it by applyFavoriteFilter, the step
 * through which changes to the favourites reach the view. A toggle writes through FavoriteStore
 * and then posts an event, and the handler of that event updates the list in memory. Coroutines
 * that go on using the controller after an await test a QPointer first, since the panel may be
 * closed while they wait.
 */
#include "app/library/favorites_panel_controller.h"

#include "app/core/event_bus.h"
#include "app/core/logger.h"
#include "app/core/preference_keys.h"
#include "app/core/sheet_service.h"
#include "app/core/time_utils.h"
#include "app/core/toast_util.h"
#include "app/library/favorite_store.h"
#include "app/library/model/show_score_event.h"
#include "app/library/song_book_store.h"
#include "app/service/account_controller.h"
#include "app/service/favorite_api.h"
#include "app/service/rest_client.h"
#include "app/songs/model/music.h"
#include "app/songs/model/play_event.h"

#include <QScopeGuard>
#include <algorithm>

namespace {
const QString kAddText = QStringLiteral("添加收藏");
const QString kRemoveText = QStringLiteral("取消收藏");
const QString kPlayText = QStringLiteral("播放");
// playTap looks for this text in the button's label to choose between stopping and playing, so the
// label doubles as the playing state.
const QString kStopText = QStringLiteral("停止");
const QString kOfflineText = QStringLiteral("未联网");
} // namespace

// The positions in m_tabs must agree with the indices that selectTab compares with, since a tab is
// known only by its index.
FavoritesPanelController::FavoritesPanelController(FavoritesPlayer player, QObject* parent)
    : BaseController(parent),
      m_player(std::move(player)), m_tabs{QStringLiteral("我的收藏"), QStringLiteral("动态"),
                                          QStringLiteral("热门")},
      m_currentCollectionName(QStringLiteral("全部")),
      m_favoriteOrder(static_cast<int>(PrefKeys::FavoriteOrder.get())), m_playButtonText(kPlayText),
      m_favoriteButtonText(kAddText), m_filterTimer(new QTimer(this))
{
    // Single shot, and started anew by each edit, so a burst of typing filters the list once, with
    // the last text, after the typing has paused.
    m_filterTimer->setSingleShot(true);
    m_filterTimer->setInterval(kFilterDelayMs);
    connect(m_filterTimer, &QTimer::timeout, this, [this]() {
        applyFavoriteFilter(currentOrFirstCollection(), m_pendingFilterText);
        Q_EMIT filterRan();
    });
}

void FavoritesPanelController::onStart()
{
    // These two must stay the first two entries. loadFavoriteCollections cuts the list back to 2,
    // changeFavoriteCollection adds 2 to the picked index, and deleteCollectionConfirmed counts on
    // an entry standing before the deleted one.
    m_collections = {
        FavoriteCollection{kAllCollection, QStringLiteral("全部"), QString(), std::nullopt},
        FavoriteCollection{kUnsortedCollection, QStringLiteral("待分类"), QString(), std::nullopt}};
    // Playback started elsewhere sends the same events, so the source is tested before the label
    // goes back.
    eventsOfType<PlayEvent>().subscribe(this, [this](const PlayEvent& event) {
        if ((event.kind == PlayEventState::stopped || event.kind == PlayEventState::failed) &&
            event.source == PlaySource::favoriteImage)
            setPlayButtonText(kPlayText);
    });
    eventsOfType<FavoriteEvent>().subscribe(this,
                                            [this](const FavoriteEvent& event) { onFavoriteEvent(event); });
    // The collections come first because applyFavoriteFilter looks up each favourite's collection
    // name; with the list not yet loaded, favourites in the user's own collections would be
    // labelled as belonging to a deleted one. The pointer is a parameter and not a capture, as the
    // lambda object does not outlive this statement.
    [](QPointer<FavoritesPanelController> self) -> QCoro::Task<> {
        co_await self->loadFavoriteCollections(PrefKeys::LoginName.get());
        if (self)
            co_await self->reloadFavorites();
    }(this);
}

void FavoritesPanelController::onClosing()
{
    // The filter field and the tab selection go with the controller; a pending filter run would
    // otherwise fire into a closed panel.
    delete m_filterTimer;
    m_pendingFilterText.clear();
    m_selectedTab = 0;
}

// An index outside the tabs is ignored. The load calls return early when their feed is already
// filled, so going back and forth between tabs does not fetch again.
void FavoritesPanelController::selectTab(int index)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    m_selectedTab = index;
    Q_EMIT selectedTabChanged();
    if (index == recent)
        loadRecommended();
    else if (index == hottestTab)
        loadHottest();
}

// Returns a copy, so the result stays valid when the collection list changes. The built-in
// fallback covers the time before onStart has filled the list.
FavoriteCollection FavoritesPanelController::currentOrFirstCollection() const
{
    if (m_currentCollection)
        return *m_currentCollection;
    return m_collections.isEmpty()
               ? FavoriteCollection{kAllCollection, QStringLiteral("全部"), QString(), std::nullopt}
               : m_collections.constFirst();
}

// The number counts the scores left after filtering, for example "全部(12)" when twelve are shown.
QString FavoritesPanelController::selectorText() const
{
    return m_currentCollectionName + QLatin1Char('(') + QString::number(m_shownSongs.size()) +
           QLatin1Char(')');
}

void FavoritesPanelController::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void FavoritesPanelController::setPlayButtonText(const QString& text)
{
    if (text == m_playButtonText)
        return;
    m_playButtonText = text;
    Q_EMIT playButtonTextChanged();
}

void FavoritesPanelController::setFavoriteButtonText(const QString& text)
{
    if (text == m_favoriteButtonText)
        return;
    m_favoriteButtonText = text;
    Q_EMIT favoriteButtonTextChanged();
}

QCoro::Task<> FavoritesPanelController::reloadFavorites()
{
    // Becomes null when the controller is destroyed, which is how the code after each await learns
    // that its members are gone.
    QPointer<FavoritesPanelController> self(this);
    {
        // Reloads can overlap, for example a change of order during a synchronisation. The lock
        // lets one finish before the next clears and fills the list.
        auto guard = co_await m_reloadLock.lock();
        if (!self)
            co_return;
        m_favorites.clear();
        m_shownSongs.clear();
        // Loaded into a local and moved in only after the test, because the controller may be gone
        // when the load returns.
        QList<FavoriteImage> loaded = co_await FavoriteStore::loadFavoriteImages();
        if (!self)
            co_return;
        m_favorites = std::move(loaded);
    }
    refilter();
}

void FavoritesPanelController::refilter()
{
    applyFavoriteFilter(currentOrFirstCollection(), m_filterText);
}

// Builds a new object on every call, so the scores in m_shownSongs are replaced at each filter run
// and a pointer kept from an earlier run no longer equals the one shown.
SongPtr FavoritesPanelController::displaySong(const FavoriteImage& favorite) const
{
    const SongBookPtr book = favorite.book.toStrongRef();
    // A self-added score opens as its book's own entry, which holds its key and local files.
    if (favorite.imageId == 0 && book) {
        for (const SongPtr& entry : book->songs) {
            if (entry->id <= 0 &&
                FavoriteStore::customScoreKey(*entry) == favorite.imageCode.value_or(QString())) {
                // A copy, because the entry is shared through the book: the collection name that
                // applyFavoriteFilter sets afterwards must not appear on the book's own song.
                auto song = SongPtr::create(*entry);
                song->bookName = book->name;
                song->collectionName.reset();
                return song;
            }
        }
    }
    auto song = SongPtr::create();
    song->id = favorite.imageId;
    song->bookId = book ? book->id : 0;
    song->name = favorite.name;
    song->no = favorite.no;
    song->multiTag = favorite.multiTag;
    song->isAddendum = favorite.isAddendum;
    song->gId = favorite.gId;
    song->bId = favorite.bId;
    song->bookName = favorite.bookName;
    song->key = QString();
    return song;
}

// Both arguments may refer to members: callers pass entries of m_collections, and m_filterText
// itself. This works because m_collections is not changed here and assigning m_filterText to
// itself has no effect, so keep it in mind before altering either one in this method.
void FavoritesPanelController::applyFavoriteFilter(const FavoriteCollection& collection, const QString& text)
{
    m_currentCollection = collection;
    m_currentCollectionName = collection.name;
    m_filterText = text;
    m_shownSongs.clear();
    // The stored preference decides, not m_favoriteOrder, so it must be set before this runs.
    // Sorting changes m_favorites itself; as the sorts are stable, equal entries keep the order
    // they had before.
    switch (PrefKeys::FavoriteOrder.get()) {
    case 0:
        // Followed books come first, then the book's orderIndex counts. A followed book with index
        // 5 stands before an unfollowed one with index 1, and after a followed one with index 2. A
        // favourite whose book is gone counts as unfollowed with index 0.
        std::stable_sort(m_favorites.begin(), m_favorites.end(),
                         [](const FavoriteImage& a, const FavoriteImage& b) {
                             const SongBookPtr left = a.book.toStrongRef();
                             const SongBookPtr right = b.book.toStrongRef();
                             const bool leftFollowed = left && left->isFollowed;
                             const bool rightFollowed = right && right->isFollowed;
                             if (leftFollowed != rightFollowed)
                                 return leftFollowed;
                             return (left ? left->orderIndex : 0) < (right ? right->orderIndex : 0);
                         });
        break;
    case 1:
        // Oldest change first; the next case is the reverse.
        std::stable_sort(m_favorites.begin(), m_favorites.end(),
                         [](const FavoriteImage& a, const FavoriteImage& b) {
                             return a.localTimestamp < b.localTimestamp;
                         });
        break;
    case 2:
        std::stable_sort(m_favorites.begin(), m_favorites.end(),
                         [](const FavoriteImage& a, const FavoriteImage& b) {
                             return a.localTimestamp > b.localTimestamp;
                         });
        break;
    // A value other than 0, 1 or 2 leaves the favourites in the order they already have.
    default:
        break;
    }
    for (const FavoriteImage& favorite : std::as_const(m_favorites)) {
        if (collection.id != kAllCollection && favorite.collectionId != collection.id)
            continue;
        // The book is held weakly, so it can be gone although the favourite is still listed; such
        // an entry is not shown.
        if (!favorite.book)
            continue;
        SongPtr song = displaySong(favorite);
        // Only the view of everything needs the collection name on each score. An id that is not
        // in m_collections gets the text for a deleted collection, and favourites without a
        // positive collection id get no name.
        if (collection.id == kAllCollection && favorite.collectionId > 0) {
            const auto found =
                std::find_if(m_collections.cbegin(), m_collections.cend(),
                             [&](const FavoriteCollection& c) { return c.id == favorite.collectionId; });
            song->collectionName = found != m_collections.cend() ? found->name : QStringLiteral("删除的类别");
        }
        // The comparison is case-sensitive and looks at the title alone; an empty text lets
        // everything through.
        if (!text.isEmpty() && !song->name.contains(text))
            continue;
        m_shownSongs.append(song);
    }
    Q_EMIT shownSongsChanged();
    // Every change of the favourites ends here: the button tells what it would do to the
    // shown score, whichever favourite changed.
    showFavoriteState();
}

void FavoritesPanelController::showFavoriteState()
{
    setFavoriteButtonText(m_currentSong && favoriteOfSong(*m_currentSong) ? kRemoveText : kAddText);
}

// Gives back a copy, so callers can keep it while they change m_favorites. Catalogue scores are
// compared by id, others by their key, since self-added favourites are stored with image id 0 and
// could not be told apart by it.
std::optional<FavoriteImage> FavoritesPanelController::favoriteOfSong(const Song& song) const
{
    const QString key = song.id > 0 ? QString() : FavoriteStore::customScoreKey(song);
    for (const FavoriteImage& favorite : m_favorites) {
        if (song.id > 0 ? favorite.imageId == song.id : favorite.imageCode.value_or(QString()) == key)
            return favorite;
    }
    return std::nullopt;
}

QCoro::Task<> FavoritesPanelController::loadFavoriteCollections(QString loginName)
{
    QPointer<FavoritesPanelController> self(this);
    setBusy(true);
    QList<FavoriteCollection> taken;
    if (!loginName.isEmpty()) {
        const auto result = co_await fetchFavoriteCollections(loginName);
        if (!self)
            co_return;
        if (result.success())
            taken = result.data();
    }
    // Keeps the two built-in entries and replaces the rest. Without a login, or after a failed
    // fetch, taken is empty and only the built-in ones remain.
    while (m_collections.size() > 2)
        m_collections.removeLast();
    m_collections.append(taken);
    setBusy(false);
    Q_EMIT collectionsChanged();
}

QCoro::Task<bool> FavoritesPanelController::saveCollection(FavoriteCollection collection)
{
    QPointer<FavoritesPanelController> self(this);
    setBusy(true);
    const auto result = co_await saveFavoriteCollection(std::move(collection));
    if (!self)
        co_return false;
    if (result.success()) {
        const FavoriteCollection saved = result.data();
        auto found = std::find_if(m_collections.begin(), m_collections.end(),
                                  [&](const FavoriteCollection& c) { return c.id == saved.id; });
        // The service's answer decides between the two cases: an id not yet in the list is a new
        // collection, a known one has been renamed.
        if (found == m_collections.end()) {
            m_collections.append(saved);
        } else {
            found->name = saved.name;
            found->remark = saved.remark;
            // m_currentCollection is a copy and not a reference into the list, so it has to be
            // brought up to date separately.
            if (m_currentCollection && m_currentCollection->id == saved.id)
                m_currentCollection = *found;
            m_currentCollectionName = saved.name;
        }
        Q_EMIT collectionsChanged();
        Q_EMIT shownSongsChanged();
    } else {
        showToast(requestResultErrorText(result));
    }
    setBusy(false);
    co_return result.success();
}

void FavoritesPanelController::addCollectionTap()
{
    if (!requireLogin())
        return;
    if (auto* sheets = SheetService::instance()) {
        QPointer<FavoritesPanelController> self(this);
        sheets->showTextInputSheet(
            QString(), QStringLiteral("类别名称"), QStringLiteral("增加类别"),
            [self](QString text) -> QCoro::Task<bool> {
                if (text.isEmpty())
                    showToast(QStringLiteral("请输入类别名称"));
                else if (self)
                    self->saveCollection({0, text, QString(), PrefKeys::LoginName.get()});
                co_return true;
            });
    }
}

void FavoritesPanelController::renameCollectionTap()
{
    if (!requireLogin())
        return;
    // With no current collection "全部" is meant; saving its id 0 would create a collection.
    const FavoriteCollection current = currentOrFirstCollection();
    if (current.id == kUnsortedCollection || current.id == kAllCollection) {
        showToast(QStringLiteral("内置类别不能修改"));
        return;
    }
    if (auto* sheets = SheetService::instance()) {
        QPointer<FavoritesPanelController> self(this);
        // The id is fixed when the sheet opens, so choosing another collection meanwhile does not
        // redirect the new name.
        const qint64 id = current.id;
        sheets->showTextInputSheet(
            current.name, QStringLiteral("类别名称"), QStringLiteral("修改类别"),
            [self, id](QString text) -> QCoro::Task<bool> {
                if (text.isEmpty())
                    showToast(QStringLiteral("请输入类别名称"));
                else if (self)
                    self->saveCollection({id, text, QString(), PrefKeys::LoginName.get()});
                co_return true;
            });
    }
}

void FavoritesPanelController::deleteCollectionTap()
{
    if (!m_currentCollection)
        return;
    if (!requireLogin())
        return;
    // A copy for the same reason: the collection named in the question is the one that gets
    // deleted, whatever is selected when the user answers.
    const FavoriteCollection current = *m_currentCollection;
    if (current.id == kUnsortedCollection || current.id == kAllCollection) {
        showToast(QStringLiteral("内置类别不能删除"));
        return;
    }
    auto* sheets = SheetService::instance();
    if (!sheets)
        return;
    QPointer<FavoritesPanelController> self(this);
    SheetRequest request;
    request.actionLabels = {QStringLiteral("删除")};
    // The sheet may go while the service answers, so the awaiting part keeps its own copies.
    request.onActionAsync = [self, current](int) { return deleteCollectionConfirmed(self, current); };
    sheets->showConfirmSheet(QStringLiteral("删除类别将同时删除该类别中的收藏，是否确定删除 ") +
                                 current.name + QStringLiteral(" ?"),
                             std::move(request));
}

QCoro::Task<bool> FavoritesPanelController::deleteCollectionConfirmed(QPointer<FavoritesPanelController> self,
                                                                      FavoriteCollection current)
{
    // The service is asked first, and nothing changes in memory unless it agrees. The pointer is
    // tested before any member is used, because this coroutine can outlive the controller.
    const auto result = co_await deleteFavoriteCollection(PrefKeys::LoginName.get(), current.id);
    if (!self)
        co_return true;
    if (!result.success()) {
        showToast(requestResultErrorText(result));
        co_return false;
    }
    const auto found = std::find_if(self->m_collections.cbegin(), self->m_collections.cend(),
                                    [&](const FavoriteCollection& c) { return c.id == current.id; });
    self->m_favorites.removeIf([&](const FavoriteImage& f) { return f.collectionId == current.id; });
    // The collections may have been reloaded during the wait and the entry be gone already; then
    // only the shown list has to follow.
    if (found == self->m_collections.cend()) {
        self->refilter();
        co_return true;
    }
    const qsizetype position = found - self->m_collections.cbegin();
    self->m_collections.removeAt(position);
    Q_EMIT self->collectionsChanged();
    // The selection moves to the entry before the deleted one. Built-in collections are refused
    // earlier, so position is at least 2: deleting the entry at 2 selects the one at 1.
    self->applyFavoriteFilter(self->m_collections.at(position - 1), self->m_filterText);
    co_return true;
}

void FavoritesPanelController::chooseCollection(int position)
{
    if (position >= 0 && position < m_collections.size())
        applyFavoriteFilter(m_collections.at(position), m_filterText);
}

// Moves a favourite to one of the user's own collections; the built-in ones are not offered.
void FavoritesPanelController::changeFavoriteCollection(const SongPtr& song)
{
    if (!song)
        return;
    QStringList names;
    for (const FavoriteCollection& c : std::as_const(m_collections)) {
        if (c.id > 0)
            names << c.name;
    }
    if (names.isEmpty()) {
        showToast(QStringLiteral("请先建立类别"));
        return;
    }
    auto* sheets = SheetService::instance();
    if (!sheets)
        return;
    QPointer<FavoritesPanelController> self(this);
    sheets->showListPickerSheet(names, song->name, [self, song](int index) {
        // The picker's index counts only the user's collections, so 2 is added to step over the
        // built-in ones: pick 0 is m_collections.at(2). The range is tested again because the list
        // may have become shorter while the sheet was open.
        if (!self || index < 0 || index + 2 >= self->m_collections.size())
            return;
        const qint64 chosen = self->m_collections.at(index + 2).id;
        const std::optional<FavoriteImage> favorite = self->favoriteOfSong(*song);
        if (!favorite || favorite->collectionId == chosen)
            return;
        // For an existing favourite this updates the row's collection instead of inserting one. No
        // event is posted here, so the entry in memory is changed by hand below.
        FavoriteStore::addFavorite(chosen, *song);
        for (FavoriteImage& f : self->m_favorites) {
            if (f.imageId == favorite->imageId && f.imageCode == favorite->imageCode) {
                f.collectionId = chosen;
                break;
            }
        }
        self->refilter();
    });
}

void FavoritesPanelController::setFavoriteOrder(int order)
{
    m_favoriteOrder = order;
    // Must come before the reload, whose last step sorts by the stored preference. Reloading and
    // not merely sorting again lets the stable sort start from the order in which the rows are
    // loaded.
    PrefKeys::FavoriteOrder.set(order);
    Q_EMIT favoriteOrderChanged();
    reloadFavorites();
}

void FavoritesPanelController::updateFavoriteLabel(const SongPtr& song)
{
    m_currentSong = song;
    showFavoriteState();
}

// Add and remove change only the list in memory; toggleFavoriteInPanel has already written the
// table when it posts them. A refresh, posted after a merge, reads the table again.
void FavoritesPanelController::onFavoriteEvent(const FavoriteEvent& event)
{
    if (event.type == FavoriteChange::refresh) {
        reloadFavorites();
        return;
    }
    if (!event.song)
        return;
    const Song& song = *event.song;
    if (event.type == FavoriteChange::add) {
        // An add for a score that is already listed is ignored, so a repeated event makes no
        // second entry and shows no second message.
        if (favoriteOfSong(song))
            return;
        FavoriteImage entry;
        entry.imageId = song.id;
        entry.imageCode = FavoriteStore::customScoreKey(song);
        // The same choice toggleFavoriteInPanel makes when it writes the row, so memory and table
        // name the same collection.
        entry.collectionId = m_currentCollection ? m_currentCollection->id : 0;
        entry.localTimestamp = nowSeconds();
        entry.name = song.name;
        entry.no = song.no;
        entry.multiTag = song.multiTag;
        entry.isAddendum = song.isAddendum;
        entry.gId = song.gId;
        entry.bId = song.bId;
        // Without the book the entry would stay in m_favorites but be skipped by
        // applyFavoriteFilter.
        if (const SongBookPtr book = SongBookStore::current()->bookById(song.bookId)) {
            entry.book = book;
            entry.bookName = book->name;
        }
        m_favorites.prepend(entry);
        showToast(QStringLiteral("已将 ") + song.name + QStringLiteral(" 添加到我的收藏"));
        refilter();
        return;
    }
    const std::optional<FavoriteImage> favorite = favoriteOfSong(song);
    if (!favorite)
        return;
    // Both fields are compared because self-added favourites can share image id 0; the code then
    // tells them apart.
    m_favorites.removeIf([&](const FavoriteImage& f) {
        return f.imageId == favorite->imageId && f.imageCode == favorite->imageCode;
    });
    showToast(QStringLiteral("已将 ") + song.name + QStringLiteral(" 从收藏中移除"));
    refilter();
}

// The song is held by value, which keeps it alive through the awaits below even if the shown list
// is rebuilt meanwhile.
QCoro::Task<> FavoritesPanelController::toggleFavoriteInPanel(SongPtr song)
{
    if (!song)
        co_return;
    QPointer<FavoritesPanelController> self(this);
    // Awaited into locals: GCC 12 can resume a dead frame after a co_await in an if's condition.
    if (!favoriteOfSong(*song)) {
        const qint64 collection = m_currentCollection ? m_currentCollection->id : 0;
        const bool added = co_await FavoriteStore::addFavorite(collection, *song);
        // Posted before the pointer is tested, so other listeners hear of the change even if this
        // panel was closed during the write.
        if (added)
            postAppEvent(FavoriteEvent{FavoriteChange::add, song});
    } else {
        const bool removed = co_await FavoriteStore::removeFavorite(*song);
        if (removed)
            postAppEvent(FavoriteEvent{FavoriteChange::remove, song});
    }
    if (!self)
        co_return;
    refilter();
}

void FavoritesPanelController::deleteFavoriteTap(const SongPtr& song)
{
    if (!song)
        return;
    // The time is set only when the user confirms in the sheet. Deletions made within the window
    // do not extend it, so the question returns once the window after the last confirmation has
    // passed.
    if (nowMillis() - m_lastDeleteConfirm <= kDeleteConfirmWindowMs) {
        toggleFavoriteInPanel(song);
        return;
    }
    auto* sheets = SheetService::instance();
    if (!sheets)
        return;
    QPointer<FavoritesPanelController> self(this);
    SheetRequest request;
    request.title = QStringLiteral("注意");
    request.actionLabels = {QStringLiteral("删除")};
    request.closeText = QStringLiteral("取消");
    request.onActionAsync = [self, song](int) -> QCoro::Task<bool> {
        if (self) {
            self->m_lastDeleteConfirm = nowMillis();
            self->toggleFavoriteInPanel(song);
        }
        co_return true;
    };
    sheets->showConfirmSheet(QStringLiteral("是否确定删除？删除后一分钟内若再次删除将不再弹出此窗口确认。"),
                             std::move(request));
}

void FavoritesPanelController::editFilter(const QString& text)
{
    // Only noted here; m_filterText changes when the timer fires, so a filter run in between still
    // uses the previous text.
    m_pendingFilterText = text;
    if (m_filterTimer)
        m_filterTimer->start();
}

void FavoritesPanelController::playTap(QObject* context)
{
    if (m_playButtonText.contains(kStopText)) {
        if (m_player.stopAndResetPlayer)
            m_player.stopAndResetPlayer();
        setPlayButtonText(kPlayText);
        return;
    }
    playFavorites(context, {});
}

void FavoritesPanelController::playFavorites(QObject* context, const SongPtr& start)
{
    QList<MusicPtr> list;
    MusicPtr startEntry;
    for (const SongPtr& score : std::as_const(m_shownSongs)) {
        QString path = score->songPath.value_or(QString());
        // A score with neither a positive gId nor a path of its own is left out of the play list.
        // For the rest, a local file is looked up below when the score carries no path.
        if (score->gId < 1 && path.isEmpty())
            continue;
        Music music;
        music.musicId = score->gId;
        music.imageId = score->id;
        music.bookId = score->bookId;
        music.name = score->name;
        music.scoreEntry = score;
        if (path.isEmpty() && m_player.localSongFile)
            path = m_player.localSongFile(*score);
        if (!path.isEmpty())
            music.localFile = path;
        auto item = MusicPtr::create(std::move(music));
        // Compared by pointer, so start must be one of the objects now in m_shownSongs. An older
        // copy of the same score does not match, and the choice falls to the rules below.
        if (start && score == start)
            startEntry = item;
        list.append(item);
    }
    if (list.isEmpty()) {
        showToast(QStringLiteral("无歌曲,无法播放."));
        return;
    }
    // Both values are read before the group is overwritten. After the set, the stored name would
    // be the current one and the test below could no longer tell whether the last playback was in
    // this collection.
    const QString group = PrefKeys::FavoritePlayGroup.get();
    const qint64 lastImageId = PrefKeys::FavoritePlayImageId.get();
    PrefKeys::FavoritePlayGroup.set(m_currentCollectionName);
    // Resuming applies only when no score was asked for and the collection is the one last played.
    // If that was image 42 and it is still in the list, playback starts there; otherwise the first
    // entry is taken.
    if (!startEntry && currentOrFirstCollection().name == group) {
        for (const MusicPtr& item : std::as_const(list)) {
            if (item->imageId == lastImageId) {
                startEntry = item;
                showToast(QStringLiteral("正从上次退出时那首开始播放，您也可以长按某一首开始播放。"));
                break;
            }
        }
    }
    if (!startEntry)
        startEntry = list.constFirst();
    // The list is replaced before playing starts because startEntry is one of its own entries.
    // Each player function may be unset and is then passed over.
    if (m_player.replacePlayList)
        m_player.replacePlayList(list);
    if (m_player.playSong)
        m_player.playSong(startEntry);
    if (m_player.openPlayerView)
        m_player.openPlayerView(context);
    setPlayButtonText(kStopText);
}

// No reload is called here: after a successful merge, syncFavorites posts a refresh, which
// onFavoriteEvent answers with reloadFavorites. When the fetch fails, the list stays as it is. The
// collections are loaded first so that their names are there for the reload.
QCoro::Task<> FavoritesPanelController::refreshTap()
{
    QPointer<FavoritesPanelController> self(this);
    co_await loadFavoriteCollections(PrefKeys::LoginName.get());
    if (!self)
        co_return;
    co_await FavoriteStore::syncFavorites(PrefKeys::LoginName.get(), 0);
}

void FavoritesPanelController::tapSong(const SongPtr& song)
{
    m_selectedSong = song;
    Q_EMIT selectedSongChanged();
    if (m_showScore && song)
        m_showScore(song);
}

QCoro::Task<> FavoritesPanelController::loadRecommended()
{
    if (!isOnline()) {
        showToast(kOfflineText);
        co_return;
    }
    // A filled feed is kept and not fetched again; refreshRecommended empties it first to get past
    // this test.
    if (!m_recommended.isEmpty())
        co_return;
    QPointer<FavoritesPanelController> self(this);
    setBusy(true);
    const auto result = co_await fetchRecommendedCollections();
    if (!self)
        co_return;
    if (result.success()) {
        for (const RecommendedFavorite& entry : result.data()) {
            // Entries from books that are not in the book list are dropped, since showFeedEntry
            // could not open them.
            if (SongBookStore::current()->bookByName(entry.bookName))
                m_recommended.append(entry);
        }
        Q_EMIT feedsChanged();
    } else {
        showToast(requestResultErrorText(result));
    }
    setBusy(false);
}

// Takes the same course as loadRecommended, with m_hottest as its own cache.
QCoro::Task<> FavoritesPanelController::loadHottest()
{
    if (!isOnline()) {
        showToast(kOfflineText);
        co_return;
    }
    if (!m_hottest.isEmpty())
        co_return;
    QPointer<FavoritesPanelController> self(this);
    setBusy(true);
    const auto result = co_await fetchHottestFavorites();
    if (!self)
        co_return;
    if (result.success()) {
        for (const HottestFavorite& entry : result.data()) {
            if (SongBookStore::current()->bookByName(entry.bookName))
                m_hottest.append(entry);
        }
        Q_EMIT feedsChanged();
    } else {
        showToast(requestResultErrorText(result));
    }
    setBusy(false);
}

void FavoritesPanelController::refreshRecommended()
{
    m_recommended.clear();
    // The selection is an index into the list just cleared, so it has to go with it.
    m_selectedRecommended.reset();
    Q_EMIT feedsChanged();
    loadRecommended();
}

// The name is taken by value because callers do not wait, and their local entry is gone once this
// coroutine suspends.
QCoro::Task<> FavoritesPanelController::showFeedEntry(QString bookName, qint64 scoreId)
{
    const auto store = SongBookStore::current();
    const SongBookPtr book = store->bookByName(bookName);
    if (!book)
        co_return;
    QPointer<FavoritesPanelController> self(this);
    // The book's songs may not be loaded yet, so this must come before the search. If no score has
    // the id, nothing is opened.
    co_await store->loadSongsIfStale(book);
    if (!self)
        co_return;
    for (const SongPtr& score : std::as_const(book->songs)) {
        if (score->id == scoreId) {
            if (m_showScore)
                m_showScore(score);
            co_return;
        }
    }
}

void FavoritesPanelController::tapRecommended(int index)
{
    if (index < 0 || index >= m_recommended.size())
        return;
    m_selectedRecommended = index;
    Q_EMIT feedsChanged();
    const RecommendedFavorite entry = m_recommended.at(index);
    showFeedEntry(entry.bookName, entry.imageId);
}

void FavoritesPanelController::tapHottest(int index)
{
    if (index < 0 || index >= m_hottest.size())
        return;
    m_selectedHottest = index;
    Q_EMIT feedsChanged();
    const HottestFavorite entry = m_hottest.at(index);
    // The score's id is in the field id here, whereas a recommended entry carries it in imageId.
    showFeedEntry(entry.bookName, entry.id);
}
