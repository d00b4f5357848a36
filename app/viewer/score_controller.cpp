/*
 * Keeps the state of the score page and decides which score it shows. The start, number jumps,
 * book changes, history entries and bus events lead to one display coroutine, which stops a
 * recording, loads the book, publishes the score and then announces it to the observers. Such
 * calls can overlap, so counters and guarded pointers are checked after waiting, and an outdated
 * run stops writing. Zoom, full screen, the fading controls, the toolbar entries and the favourite
 * star are kept here too, with signals that tell the view of changes.
 */
#include "app/viewer/score_controller.h"

#include "app/core/event_bus.h"
#include "app/core/logger.h"
#include "app/core/registry.h"
#include "app/library/model/book_selected_event.h"
#include "app/library/model/favorite_event.h"
#include "app/library/model/show_score_event.h"
#include "app/library/offline_texts.h"
#include "app/library/song_book_store.h"
#include "app/library/song_notifier.h"
#include "app/platform/plugin_registrar.h"
#include "app/platform/window_manager.h"
#include "app/songs/model/music.h"
#include "app/songs/model/panel_event.h"
#include "app/songs/model/play_event.h"
#include "app/viewer/score_favorites.h"
#include "app/viewer/score_outputs.h"
#include "app/viewer/score_panels.h"
#include "app/viewer/score_playback.h"
#include "app/viewer/score_position.h"

#include <QPointer>
#include <QTimer>
#include <cmath>

namespace {
// This entry and the two after it have their own functions because adjustMoreMenuEntries() takes
// them out and puts them back; the starting list and a later insertion then share label and icon.
ScoreMenuEntry descriptionEntry()
{
    return {ScoreAction::description, QStringLiteral("简介"), 0xE677};
}

ScoreMenuEntry fitWidthEntry()
{
    return {ScoreAction::fitWidth, QStringLiteral("宽度"), 0xE63E};
}

ScoreMenuEntry wholePageEntry()
{
    return {ScoreAction::wholePage, QStringLiteral("整张"), 0xE6B3};
}

// The toolbar's entries before the start removes "分享".
QList<ScoreMenuEntry> initialMenuEntries()
{
    // Both width entries are in the starting list; adjustMoreMenuEntries() leaves the one that
    // fits the current mode.
    return {
        descriptionEntry(),
        fitWidthEntry(),
        wholePageEntry(),
        {ScoreAction::recording, QStringLiteral("录音"), 0xE629},
        {ScoreAction::refresh, QStringLiteral("刷新"), 0xE63C},
        {ScoreAction::deleteFiles, QStringLiteral("删除"), 0xE60E},
        {ScoreAction::share, QStringLiteral("分享"), 0xE8E2},
        {ScoreAction::print, QStringLiteral("打印"), 0xE735},
    };
}

} // namespace

ScoreController::ScoreController(QObject* parent)
    : BaseController(parent), m_moreMenuEntries(initialMenuEntries()), m_scoreNotifier(new SongNotifier(this))
{
}

ScoreController::~ScoreController() = default;

void ScoreController::onStart()
{
    m_moreMenuEntries.removeIf([](const ScoreMenuEntry& e) { return e.action == ScoreAction::share; });
    fadeOutHint();
    // Not awaited: it runs up to its first wait, and the subscriptions below are made while it is
    // still reading.
    showStartScore();
    eventsOfType<BookSelectedEvent>().subscribe(this, [this](const BookSelectedEvent& event) {
        if (event.book)
            switchToBook(event.book);
    });
    eventsOfType<ShowScoreEvent>().subscribe(this, [this](const ShowScoreEvent& event) {
        if (event.song)
            displayScore(event.song);
    });
    eventsOfType<PlayEvent>().subscribe(this, [this](const PlayEvent& event) {
        // An event without music passes a null score, which handlePlayEvent() takes as no score to
        // follow.
        handlePlayEvent(event.kind, event.source, event.music ? event.music->scoreEntry : SongPtr());
    });
    eventsOfType<FavoriteEvent>().subscribe(
        this, [this](const FavoriteEvent& event) { handleFavoriteChange(event.type, event.song); });
    eventsOfType<AppNoticeEvent>().subscribe(this, [this](const AppNoticeEvent& event) {
        // Hands the same score to the notifier once more; the displayed score itself does not
        // change.
        if (event.notice == AppNotice::refreshImage && m_displayedScore)
            m_scoreNotifier->setCurrentSong(m_displayedScore);
    });
    if (auto* manager = platformService<WindowManager>()) {
        connect(manager, &WindowManager::closeRequested, this, []() {
            if (const auto projection = Registry::service<ScoreProjection>())
                projection->closeProjectionWindows();
        });
    }
    if (const auto panels = Registry::service<ScorePanels>()) {
        QPointer<ScoreController> self(this);
        // Holds a guarded pointer, so a back step after this controller is gone answers false. The
        // handler is removed on close by its id, with the service looked up afresh because it may
        // have gone by then.
        const int id = panels->addBackHandler([self]() { return self && self->backAction(); });
        onClose([id]() {
            if (const auto panels = Registry::service<ScorePanels>())
                panels->removeBackHandler(id);
        });
    }
}

// The projection passes its screen ratio here at the start and 0.0 when it closes. Repeating the
// same value emits nothing.
void ScoreController::setProjectionState(double ratio)
{
    if (ratio == m_projectionState)
        return;
    m_projectionState = ratio;
    Q_EMIT projectionStateChanged();
}

void ScoreController::onClosing()
{
    if (auto* manager = platformService<WindowManager>())
        disconnect(manager, nullptr, this, nullptr);
}

// Shows a score and answers false only for a null score or an unknown book. A run that a newer
// call overtakes answers true, so that its caller does not start a fallback over the newer score.
QCoro::Task<bool> ScoreController::displayScore(SongPtr score)
{
    if (!score)
        co_return false;
    QPointer<ScoreController> self(this);
    // Two quick calls get, say, 5 and 6; when the first resumes it finds 6 in the member and
    // stops.
    const quint64 generation = ++m_displayGeneration;
    // A newer call took over: this one stops writing, and counts as done for its caller.
    auto overtaken = [&]() { return !self || generation != m_displayGeneration; };

    // The recording that ran is stored with the score shown while it ran, so it is awaited
    // before anything changes, rather than being one of the observers told afterwards.
    if (const auto recording = Registry::service<ScoreRecording>())
        co_await recording->stopRecording();
    if (overtaken())
        co_return true;

    const auto store = SongBookStore::current();
    const SongBookPtr book = store->bookById(score->bookId);
    if (!book) {
        logMessage(QStringLiteral("display song ") + QStringLiteral("no book with id ") +
                   QString::number(score->bookId));
        co_return false;
    }
    setBookNameText(book->name);
    // The songs must be there before the lookup below, which searches the book's own list.
    co_await store->loadSongsIfStale(book);
    if (overtaken())
        co_return true;

    // The book's own object is preferred to the one passed in, because other code compares scores
    // by pointer, such as the paging of the same-name panel. The passed score serves when the book
    // has no such entry.
    SongPtr entry = ScorePosition::entryOf(book->songs, score);
    if (!entry)
        entry = score;

    resetZoom();
    // The score is published before its description is read, so the page does not wait for the
    // text.
    setDisplayedScore(entry);
    const QString description = co_await loadScoreDescription(entry->id);
    if (overtaken())
        co_return true;
    if (description != m_descriptionText) {
        m_descriptionText = description;
        Q_EMIT descriptionTextChanged();
    }
    // A run that was overtaken does not get this far, so scores skipped by quick paging are not
    // stored as the last position.
    ScorePosition::storeLastPosition(*entry);
    setHasDescription(!description.isEmpty());
    // One announcement: the player, the history, the side panels and the words editor each
    // follow it.
    m_shownScoreObservers.announce(entry, book, description);
    // setDisplayedScore() refreshed the favourite flag alone; the star's colour follows here.
    refreshFavoriteStarColor();
    co_return true;
}

void ScoreController::setDisplayedScore(const SongPtr& score)
{
    // Assigned before the flag is refreshed, since refreshFavoriteFlag() compares its score with
    // this member after waiting.
    m_displayedScore = score;
    // Number 12 reads "12", or "附12" in the appendix; a null score clears the text.
    m_numberText = score ? (score->isAddendum ? QStringLiteral("附") : QString()) + QString::number(score->no)
                         : QString();
    refreshFavoriteFlag(score);
    m_scoreNotifier->setCurrentSong(score);
    Q_EMIT displayedScoreChanged();
}

void ScoreController::resetZoom()
{
    // The identity transform gives a scale of exactly 1.0, which backAction() reads as not zoomed.
    setZoomTransform(QTransform());
}

void ScoreController::setZoomTransform(const QTransform& transform)
{
    m_zoomTransform = transform;
    // The scale is the longer of the two transformed axes, so rotation does not distort it: a
    // quarter turn at double size has m11 = 0 and m12 = 2 and still gives 2.
    const double scale = std::max(
        {std::hypot(transform.m11(), transform.m12()), std::hypot(transform.m21(), transform.m22()), 0.0});
    if (scale != m_zoomScale) {
        m_zoomScale = scale;
        logMessage(QStringLiteral("当前缩放比例：") + QString::number(scale));
    }
    // Emitted even when the scale is the same, because a pan changes the transform without
    // changing the scale.
    Q_EMIT zoomChanged();
}

// Shows the score with this number, letters and appendix flag, or the book's first score if there
// is none. An unknown book answers false and leaves the page alone.
QCoro::Task<bool> ScoreController::jumpToScore(QString bookName, bool appendix, QString letters,
                                               qint64 number)
{
    QPointer<ScoreController> self(this);
    const auto store = SongBookStore::current();
    SongBookPtr book = store->bookByName(bookName);
    if (!book)
        co_return false;
    setBookNameText(bookName);
    // The book's entries decide whether it is empty, so they are loaded first.
    co_await store->loadSongsIfStale(book);
    if (!self)
        co_return false;
    if (const SongPtr song = ScorePosition::findByIdentity(book->songs, number, letters, appendix))
        co_return co_await displayScore(song);
    // An empty book gives way to the first book in the store whose songs are already loaded; no
    // further book is loaded for this.
    if (book->songs.isEmpty()) {
        book.reset();
        for (const auto& other : store->books()) {
            if (other && !other->songs.isEmpty()) {
                book = other;
                break;
            }
        }
        if (!book)
            co_return false;
    }
    co_return co_await displayScore(book->songs.constFirst());
}

QCoro::Task<> ScoreController::switchToBook(SongBookPtr book)
{
    if (!book)
        co_return;
    QPointer<ScoreController> self(this);
    // The title changes before the songs are loaded, and it stays changed if the book turns out to
    // be empty.
    setBookNameText(book->name);
    const auto store = SongBookStore::current();
    co_await store->loadSongsIfStale(book);
    if (!self || book->songs.isEmpty())
        co_return;
    co_await displayScore(book->songs.constFirst());
}

QCoro::Task<> ScoreController::showStartScore()
{
    QPointer<ScoreController> self(this);
    // A score shown while the start still reads its own choice (the link that started the app)
    // stays: the start's choice gives way to it.
    const quint64 before = m_displayGeneration;
    const SongPtr last = co_await ScorePosition::loadLastViewedScore();
    if (!self || m_displayGeneration != before)
        co_return;
    if (!last) {
        co_await showDefaultScore(before);
        co_return;
    }
    // True also covers being overtaken by a newer display, so the default is tried only after a
    // real failure.
    const bool shown = co_await displayScore(last);
    if (!self || shown)
        co_return;
    // Takes the present counter because displayScore() has raised it: with 0 before and 1 now,
    // passing the old value would make showDefaultScore() stop at its first check.
    co_await showDefaultScore(m_displayGeneration);
}

// Shows the first song of the first non-empty book in the store's order, passing over books with
// an order index of 0 or less. It gives up once the display counter differs from the value passed
// in.
QCoro::Task<> ScoreController::showDefaultScore(quint64 since)
{
    QPointer<ScoreController> self(this);
    const auto store = SongBookStore::current();
    // A copy of the list, so the loop is not disturbed if the store's books change during a wait.
    const auto books = store->books();
    for (const auto& book : books) {
        if (!book || book->orderIndex <= 0)
            continue;
        co_await store->loadSongsIfStale(book);
        if (!self || m_displayGeneration != since)
            co_return;
        if (!book->songs.isEmpty()) {
            co_await switchToBook(book);
            co_return;
        }
    }
}

// Answers whether the entry was found, not whether its score is already on the page: the display
// is started but not awaited. An unknown book or a song that is no longer in it gives false.
QCoro::Task<bool> ScoreController::openHistoryEntry(HistoryEntry entry)
{
    const auto store = SongBookStore::current();
    const SongBookPtr book = store->bookByName(entry.bookName);
    if (!book)
        co_return false;
    QPointer<ScoreController> self(this);
    co_await store->loadSongsIfStale(book);
    if (!self)
        co_return false;
    for (const auto& song : std::as_const(book->songs)) {
        if (song && entry.matches(*song)) {
            if (const auto panels = Registry::service<ScorePanels>())
                panels->postEventAndCloseNarrowPanel(song);
            else
                displayScore(song);
            co_return true;
        }
    }
    co_return false;
}

// Looks the book up by the name stored in the score. No score or no name gives null.
SongBookPtr ScoreController::currentScoreBook() const
{
    if (!m_displayedScore)
        return {};
    const QString name = m_displayedScore->bookName.value_or(QString());
    if (name.isEmpty())
        return {};
    return SongBookStore::current()->bookByName(name);
}

// Undoes one thing per call and answers false when nothing is left to undo. When zoomed in full
// screen, the first step resets the zoom, the second leaves full screen and the third is passed
// on.
bool ScoreController::backAction()
{
    if (m_zoomScale != 1.0) {
        resetZoom();
        return true;
    }
    if (!m_windowed) {
        setWindowed(true);
        // The double click made the window full screen; the back step takes it out again.
        if (auto* manager = platformService<WindowManager>())
            manager->setFullScreen(false);
        return true;
    }
    return false;
}

// Null is accepted: scroll keys are then ignored, and a starting projection sends no scroll
// position.
void ScoreController::setScrollTarget(ScoreScrollTarget* target)
{
    m_scrollTarget = target;
}

ScoreScrollTarget* ScoreController::scrollTarget() const
{
    return m_scrollTarget;
}

void ScoreController::scrollKeyHandler(int key)
{
    if (!m_scrollTarget)
        return;
    constexpr int kMillis = 300;
    switch (key) {
    case Qt::Key_Up:
        // The arrow keys move 20 from the current offset, and no limit is applied here: Up at
        // offset 10 asks the target for -10.
        m_scrollTarget->animateScrollTo(m_scrollTarget->scrollOffset() - 20, kMillis);
        break;
    case Qt::Key_Down:
        m_scrollTarget->animateScrollTo(m_scrollTarget->scrollOffset() + 20, kMillis);
        break;
    case Qt::Key_Home:
        m_scrollTarget->animateScrollTo(0, kMillis);
        break;
    case Qt::Key_End:
        m_scrollTarget->animateScrollTo(m_scrollTarget->maxScrollOffset(), kMillis);
        break;
    default:
        break;
    }
}

// The hint signal reports this flag as well, and only when it changes.
void ScoreController::setControlsHidden(bool hidden)
{
    if (hidden == m_controlsHidden)
        return;
    m_controlsHidden = hidden;
    Q_EMIT hintChanged();
}

// Shows the controls and the hint at full opacity, starts the fade after kHintMillis, and hides
// the controls once kFadeMillis more have passed. It does nothing while the controls are visible.
void ScoreController::fadeOutHint()
{
    if (!m_controlsHidden)
        return;
    // Shared with showControlsForAWhile(): raising it outdates the timers of an earlier run, which
    // would otherwise hide the controls too soon.
    const quint64 generation = ++m_hintGeneration;
    m_hintFadeMillis = 0;
    m_hintOpacity = 1.0;
    setControlsHidden(false);
    Q_EMIT hintChanged();
    // With this object as context, Qt drops the call if the controller is destroyed first.
    QTimer::singleShot(kHintMillis, this, [this, generation]() {
        if (generation != m_hintGeneration)
            return;
        m_hintFadeMillis = kFadeMillis;
        m_hintOpacity = 0.0;
        Q_EMIT hintChanged();
        // The controls are hidden after the fade and not at its start, as hiding them at once
        // would cut it short.
        QTimer::singleShot(kFadeMillis, this, [this, generation]() {
            if (generation == m_hintGeneration)
                setControlsHidden(true);
        });
    });
}

// The same timed display without the fade: opacity and fade time stay as they are.
void ScoreController::showControlsForAWhile()
{
    if (!m_controlsHidden)
        return;
    const quint64 generation = ++m_hintGeneration;
    setControlsHidden(false);
    QTimer::singleShot(kHintMillis, this, [this, generation]() {
        if (generation == m_hintGeneration)
            setControlsHidden(true);
    });
}

void ScoreController::toggleFullScreen()
{
    setWindowed(!m_windowed);
    // The flag has already been flipped: coming from windowed it is now false, so full screen is
    // requested.
    if (auto* manager = platformService<WindowManager>())
        manager->setFullScreen(!m_windowed);
}

// Changes the flag and emits the signal only; callers switch the real window themselves.
void ScoreController::setWindowed(bool windowed)
{
    if (windowed == m_windowed)
        return;
    m_windowed = windowed;
    Q_EMIT windowedChanged();
}

bool ScoreController::fitWidth() const
{
    return m_scoreNotifier->fitWidth();
}

// The mode lives in the notifier, whose listeners are told separately. The menu signal follows
// because the mode decides which width entry the toolbar offers.
void ScoreController::setFitWidth(bool fitWidth)
{
    m_scoreNotifier->setFitWidth(fitWidth);
    m_scoreNotifier->notifyListeners();
    Q_EMIT moreMenuEntriesChanged();
}

void ScoreController::toggleFitWidth()
{
    setFitWidth(!fitWidth());
}

// Brings the list in line with the description flag and the width mode, then returns it. It edits
// the member in place, and calling it again without a change of state alters nothing.
const QList<ScoreMenuEntry>& ScoreController::adjustMoreMenuEntries()
{
    auto has = [this](ScoreAction action) {
        return std::any_of(m_moreMenuEntries.cbegin(), m_moreMenuEntries.cend(),
                           [action](const ScoreMenuEntry& e) { return e.action == action; });
    };
    auto removeAll = [this](ScoreAction action) {
        m_moreMenuEntries.removeIf([action](const ScoreMenuEntry& e) { return e.action == action; });
    };
    if (m_hasDescription) {
        if (!has(ScoreAction::description))
            m_moreMenuEntries.insert(0, descriptionEntry());
    } else {
        removeAll(ScoreAction::description);
    }
    // The width entry goes to position 1, right behind the description when there is one.
    const int at = std::min<qsizetype>(1, m_moreMenuEntries.size());
    if (fitWidth()) {
        removeAll(ScoreAction::fitWidth);
        // The limit is taken again because the removal above may have shortened the list, and
        // inserting past its end is not allowed.
        if (!has(ScoreAction::wholePage))
            m_moreMenuEntries.insert(std::min<qsizetype>(at, m_moreMenuEntries.size()), wholePageEntry());
    } else {
        removeAll(ScoreAction::wholePage);
        if (!has(ScoreAction::fitWidth))
            m_moreMenuEntries.insert(std::min<qsizetype>(at, m_moreMenuEntries.size()), fitWidthEntry());
    }
    return m_moreMenuEntries;
}

void ScoreController::refreshScoreImage()
{
    if (!m_displayedScore || m_displayedScore->id == 0)
        return;
    // The image view downloads first and replaces the file only when the download worked, so a
    // failed or offline refresh keeps the image.
    Q_EMIT scoreImageRefreshRequested(m_displayedScore);
}

void ScoreController::handlePlayEvent(PlayEventState state, PlaySource source, const SongPtr& itemScore)
{
    // Downloading counts as busy as well. The general flag follows events from any source, the
    // main player's flag only its own.
    const bool busy = state == PlayEventState::downloading || state == PlayEventState::playing;
    m_playerBusy = busy;
    if (source == PlaySource::main)
        m_mainPlayerBusy = busy;
    Q_EMIT playerChanged();
    // The page follows the main player only. The comparison keeps it from displaying again the
    // score it already shows.
    if (busy && source == PlaySource::main && itemScore && itemScore != m_displayedScore)
        displayScore(itemScore);
}

void ScoreController::handleFavoriteChange(FavoriteChange change, const SongPtr& song)
{
    if (change == FavoriteChange::refresh || !song || !m_displayedScore)
        return;
    const Song& shown = *m_displayedScore;
    // Compared by book and identity and not by pointer, since the event may carry another object
    // for the same score.
    if (song->bookId == shown.bookId &&
        ScorePosition::sameIdentity(*song, shown.no, shown.multiTag, shown.isAddendum))
        refreshFavoriteStarColor();
}

QCoro::Task<> ScoreController::toggleFavoriteOfShownScore()
{
    const auto favorites = Registry::service<ScoreFavorites>();
    if (!m_displayedScore || !favorites)
        co_return;
    QPointer<ScoreController> self(this);
    // Kept in a local so that the answer can be matched with the page: if another score is shown
    // by then, flag and colour are left to that one.
    const SongPtr score = m_displayedScore;
    const bool favorite = co_await favorites->toggleFavoriteImage(score);
    if (self && m_displayedScore == score) {
        m_isFavorite = favorite;
        setFavoriteColor(QColor::fromRgba(favorite ? kFavoriteAmber : kWhite));
    }
}

// Updates the flag without touching the colour or emitting a signal. With no score or no
// favourites service the flag is false.
QCoro::Task<> ScoreController::refreshFavoriteFlag(SongPtr score)
{
    const auto favorites = Registry::service<ScoreFavorites>();
    if (!score || !favorites) {
        m_isFavorite = false;
        co_return;
    }
    QPointer<ScoreController> self(this);
    const bool favorite = co_await favorites->isFavoriteImage(score);
    // A newer score may have been shown while the store answered.
    if (self && m_displayedScore == score)
        m_isFavorite = favorite;
}

// Sets flag and colour together. With no score or no favourites service the star turns white at
// once, without a wait.
QCoro::Task<> ScoreController::refreshFavoriteStarColor()
{
    const auto favorites = Registry::service<ScoreFavorites>();
    const SongPtr score = m_displayedScore;
    if (!score || !favorites) {
        m_isFavorite = false;
        setFavoriteColor(QColor::fromRgba(kWhite));
        co_return;
    }
    QPointer<ScoreController> self(this);
    const bool favorite = co_await favorites->isFavoriteImage(score);
    // An answer for a score that is no longer shown is dropped, so it cannot colour the star of
    // the next one.
    if (!self || m_displayedScore != score)
        co_return;
    m_isFavorite = favorite;
    setFavoriteColor(QColor::fromRgba(favorite ? kFavoriteAmber : kWhite));
}

void ScoreController::setFavoriteColor(const QColor& color)
{
    if (color == m_favoriteColor)
        return;
    m_favoriteColor = color;
    Q_EMIT favoriteColorChanged();
}

void ScoreController::setBookNameText(const QString& text)
{
    if (text == m_bookNameText)
        return;
    m_bookNameText = text;
    Q_EMIT bookNameTextChanged();
}

void ScoreController::setHasDescription(bool has)
{
    if (has == m_hasDescription)
        return;
    m_hasDescription = has;
    Q_EMIT hasDescriptionChanged();
    // The toolbar offers the description entry only when there is a text, so its list has to be
    // read again.
    Q_EMIT moreMenuEntriesChanged();
}

void ScoreController::setRecording(bool recording)
{
    if (recording == m_recording)
        return;
    m_recording = recording;
    Q_EMIT recordingChanged();
}

void ScoreController::toggleLyricsShown()
{
    // The state is a number: 1 becomes 0, and any other value becomes 1.
    m_lyricsShown = m_lyricsShown == 1 ? 0 : 1;
    // Posted first: the words view loads on a queued call that must find the new flag.
    postAppEvent(PanelEvent{PanelKind::words, m_lyricsShown == 1});
    Q_EMIT lyricsShownChanged();
}

void ScoreController::toggleSongMode()
{
    m_songMode = !m_songMode;
    Q_EMIT songModeChanged();
}

// Emits only when the whole percent changes, so frequent progress reports with the same value do
// not reach the view.
void ScoreController::setProgressPercent(int percent)
{
    if (percent == m_progressPercent)
        return;
    m_progressPercent = percent;
    Q_EMIT progressPercentChanged();
}
