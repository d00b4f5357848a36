/*
 * Loads the words of the shown score into an editor, sends them back and walks through the scores
 * of a book that still need typing or checking. scoreShown and setPanelShown lead to
 * showSongWords, which loads the task lists when the book changes and then fetches the words.
 * uploadWords and markWordsChecked end in a forced reload, so text and credit come from the server
 * again. Requests, store lookups and the login check go through m_service. Two counters,
 * m_wordsGeneration and m_listGeneration, let a waiting load notice that a newer one has started.
 */
#include "app/songs/song_words_edit_controller.h"

#include "app/core/event_bus.h"
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/core/toast_util.h"
#include "app/library/model/show_score_event.h"
#include "app/library/song_book_store.h"
#include "app/service/account_controller.h"
#include "app/service/lyric_api.h"
#include "app/songs/model/panel_event.h"
#include "app/viewer/score_panels.h"
#include "app/viewer/shown_score_observers.h"

#include <QPointer>

SongWordsEditController::Service SongWordsEditController::defaultService()
{
    // The lambdas fill Service by position, so their order has to match the order of its members.
    return Service{
        [](qint64 id) { return fetchSongWords(id); },
        [](QString path, qint64 bookId) { return fetchWordsTaskIds(std::move(path), bookId); },
        [](QString loginName) { return isWordsAuditor(std::move(loginName)); },
        [](QString loginName, qint64 id, QString words) {
            return submitSongWords(std::move(loginName), id, std::move(words));
        },
        [](QString loginName, qint64 id) { return checkSongWords(std::move(loginName), id); },
        [](qint64 bookId) { return SongBookStore::current()->bookById(bookId); },
        [](qint64 scoreId) { return SongBookStore::current()->scoreById(scoreId); },
        []() { return ::requireLogin(false); },
        [](const SongPtr& score) { postAppEvent(ShowScoreEvent{score}); },
    };
}

SongWordsEditController::SongWordsEditController(QObject* parent)
    : BaseController(parent), m_service(defaultService())
{
}

void SongWordsEditController::onStart()
{
    BaseController::onStart();
    if (auto* observers = ShownScoreObservers::current())
        observers->add(this, this);
    EventBus::instance().subscribe<PanelEvent>(this, [this](const PanelEvent& event) {
        if (event.kind == PanelKind::wordsEdit)
            setPanelShown(event.shown);
    });
    // Set directly, since setFontSize would write the value just read back to the preferences.
    m_fontSize = PrefKeys::SongWordsFontSize.get();
    Q_EMIT fontSizeChanged();
}

void SongWordsEditController::scoreShown(const SongPtr& score, const SongBookPtr& book,
                                         const QString& description)
{
    Q_UNUSED(book);
    Q_UNUSED(description);
    const auto panels = Registry::service<ScorePanels>();
    if (score && panels && panels->isWordsEditPanelShown())
        showSongWords(score);
}

void SongWordsEditController::setPanelShown(bool shown)
{
    m_panelShown = shown;
    // Forced, because m_score already is this score and showSongWords would otherwise return at
    // once.
    if (shown && m_score)
        showSongWords(m_score, true);
}

void SongWordsEditController::setShowNext(bool show)
{
    m_showNext = show;
    Q_EMIT proofModeChanged();
}

void SongWordsEditController::setBusy(bool busy)
{
    m_busy = busy;
    Q_EMIT busyChanged();
}

void SongWordsEditController::setHeader()
{
    // Counts m_toEdit, so the book and its list have to be set before the call. A book named A
    // with 3 scores left gives 《A》3首尚未录入.
    m_header = m_book ? QStringLiteral("《") + m_book->name + QStringLiteral("》") +
                            QString::number(m_toEdit.size()) + QStringLiteral("首尚未录入")
                      : QString();
    Q_EMIT headerChanged();
}

// Fetches the ids and resolves them one after another, which keeps the order of the reply; ids
// without a score are left out. An empty answer can mean no tasks, a failed request or a destroyed
// controller, so callers check self before storing it.
QCoro::Task<QList<SongPtr>> SongWordsEditController::loadTaskList(QString path, qint64 bookId,
                                                                  QString failure)
{
    QPointer<SongWordsEditController> self(this);
    const auto ids = co_await m_service.fetchTaskIds(path, bookId);
    QList<SongPtr> scores;
    if (!self)
        co_return scores;
    if (!ids.success()) {
        showToast(failure);
        co_return scores;
    }
    for (qint64 id : ids.data()) {
        if (SongPtr score = co_await m_service.findScore(id))
            scores.append(score);
        // Checked after each lookup, since the next round uses m_service, which is gone with the
        // controller.
        if (!self)
            co_return {};
    }
    co_return scores;
}

QCoro::Task<> SongWordsEditController::showSongWords(SongPtr score, bool force)
{
    if (!score)
        co_return;
    // Showing the same score again keeps the text in the field; only force fetches it anew.
    if (m_score && m_score->id == score->id && !force)
        co_return;
    const bool otherScore = !m_score || m_score->id != score->id;
    m_score = score;
    if (otherScore && m_ready) {
        // The field holds another score's words until these load; nothing may be sent for it.
        m_ready = false;
        Q_EMIT busyChanged();
    }
    // m_score is set even with the panel closed, so setPanelShown can load its words once the
    // panel opens.
    if (!m_panelShown)
        co_return;
    QPointer<SongWordsEditController> self(this);
    const quint64 generation = ++m_wordsGeneration;
    if (!m_wordsAuditor) {
        const auto answer = co_await m_service.isAuditor(PrefKeys::LoginName.get());
        if (!self)
            co_return;
        // A failed request leaves the field unset, so the next load asks again.
        if (answer.success())
            m_wordsAuditor = answer.data();
    }
    const SongBookPtr book = m_service.findBook(score->bookId);
    // The lists belong to a book, so moving between scores of one book skips this part. m_book
    // changes together with m_toEdit, so the header does not pair one book's name with another's
    // count.
    if (book && book != m_book) {
        const quint64 lists = ++m_listGeneration;
        const QList<SongPtr> toEdit = co_await loadTaskList(QStringLiteral("/SongWords/Todo"), book->id,
                                                            QStringLiteral("无法获取需要编辑的歌谱"));
        if (!self || lists != m_listGeneration)
            co_return;
        m_toEdit = toEdit;
        m_book = book;
        setHeader();
        // The proof list loads on its own, so the words need not wait for it. The lambda takes
        // parameters and captures nothing: it is a temporary that is gone while its coroutine is
        // still suspended, and captures would be gone with it, whereas parameters are copied into
        // the coroutine.
        [](QPointer<SongWordsEditController> self, quint64 lists, qint64 bookId) -> QCoro::Task<> {
            const QList<SongPtr> toCheck = co_await self->loadTaskList(
                QStringLiteral("/SongWords/ToCheck"), bookId, QStringLiteral("无法获取需要校对的歌谱"));
            if (self && lists == self->m_listGeneration)
                self->m_toCheck = toCheck;
        }(self, lists, book->id);
    }
    const auto words = co_await m_service.fetchWords(score->id);
    // A reply for a score shown before this one is dropped.
    if (!self || generation != m_wordsGeneration)
        co_return;
    // After a switch to another score m_ready is still false here, so uploadWords sends nothing
    // for it.
    if (!words.success())
        co_return;
    m_text = words.data().content;
    m_credit.clear();
    if (!words.data().editor.isEmpty())
        m_credit = QStringLiteral("编辑：") + words.data().editor;
    // With editor A and auditor B the line reads 编辑：A  校对：B; with only an auditor the leading part
    // and the two spaces are left out.
    if (!words.data().auditor.isEmpty())
        m_credit = (m_credit.isEmpty() ? QString() : m_credit + QStringLiteral("  ")) +
                   QStringLiteral("校对：") + words.data().auditor;
    m_ready = true;
    Q_EMIT textChanged();
    Q_EMIT busyChanged();
}

QCoro::Task<> SongWordsEditController::nextWordsScore()
{
    if (!m_score || !m_book)
        co_return;
    const QList<SongPtr>& list = m_proofMode ? m_toCheck : m_toEdit;
    if (list.isEmpty()) {
        showToast(m_proofMode ? QStringLiteral("没有未校对歌词")
                              : QStringLiteral("《") + m_book->name + QStringLiteral("》全部歌词均已录入"));
        co_return;
    }
    int index = -1;
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i)->id == m_score->id)
            index = i;
    }
    // Steps to the following entry and wraps around: in a list of 3, index 0 leads to 1 and index
    // 2 back to 0. A current score that is not in the list (-1) also leads to 0.
    const SongPtr next = list.at(index < 0 || index + 1 >= list.size() ? 0 : index + 1);
    // Started before the score is displayed: the call sets m_score up to its first wait, so if the
    // display reports this score back through scoreShown, the id check ends that second call.
    // Awaiting comes last, so the display does not wait for the words.
    auto shown = showSongWords(next);
    if (m_service.displayScore)
        m_service.displayScore(next);
    co_await std::move(shown);
}

QCoro::Task<> SongWordsEditController::uploadWords()
{
    if (!m_service.requireLogin())
        co_return;
    if (m_text.isEmpty()) {
        showToast(QStringLiteral("请输入歌词"));
        co_return;
    }
    if (!m_score || !m_ready)
        co_return;
    QPointer<SongWordsEditController> self(this);
    setBusy(true);
    const auto result = co_await m_service.upload(PrefKeys::LoginName.get(), m_score->id, m_text);
    if (!self)
        co_return;
    // Lowered before the result is examined, so a failed upload does not leave the view busy.
    setBusy(false);
    if (!result.success()) {
        showToast(requestResultErrorText(result));
        co_return;
    }
    co_await reloadCurrentWords();
}

QCoro::Task<> SongWordsEditController::markWordsChecked()
{
    if (!m_score || !m_service.requireLogin())
        co_return;
    QPointer<SongWordsEditController> self(this);
    setBusy(true);
    const auto result = co_await m_service.check(PrefKeys::LoginName.get(), m_score->id);
    if (!self)
        co_return;
    setBusy(false);
    if (!result.success()) {
        showToast(requestResultErrorText(result));
        co_return;
    }
    // The reload brings in the credit line with the auditor the server now holds.
    co_await reloadCurrentWords();
}

// Passes force, because the score has not changed; with the panel closed showSongWords stops
// before any request.
QCoro::Task<> SongWordsEditController::reloadCurrentWords()
{
    if (m_score)
        co_await showSongWords(m_score, true);
}

QCoro::Task<> SongWordsEditController::refreshWordsTasks()
{
    if (!m_book)
        co_return;
    QPointer<SongWordsEditController> self(this);
    const SongBookPtr book = m_book;
    // Raising the counter makes a list load still running, the proof list started by showSongWords
    // included, drop its result.
    const quint64 lists = ++m_listGeneration;
    const QList<SongPtr> toEdit = co_await loadTaskList(QStringLiteral("/SongWords/Todo"), book->id,
                                                        QStringLiteral("无法获取需要编辑的歌谱"));
    if (!self || lists != m_listGeneration)
        co_return;
    m_toEdit = toEdit;
    // The header counts only m_toEdit, so it is brought up to date without waiting for the second
    // list.
    setHeader();
    const QList<SongPtr> toCheck = co_await loadTaskList(QStringLiteral("/SongWords/ToCheck"), book->id,
                                                         QStringLiteral("无法获取需要校对的歌谱"));
    if (!self || lists != m_listGeneration)
        co_return;
    m_toCheck = toCheck;
    co_await reloadCurrentWords();
}

// Stores each change in the preferences at once. There is no range check here; the limits are in
// the two step methods.
void SongWordsEditController::setFontSize(double size)
{
    m_fontSize = size;
    PrefKeys::SongWordsFontSize.set(size);
    Q_EMIT fontSizeChanged();
}

void SongWordsEditController::enlargeEditorFont()
{
    // Steps by 2 while below 120: 118 becomes 120, and from there nothing changes.
    if (m_fontSize < 120)
        setFontSize(m_fontSize + 2);
}

void SongWordsEditController::resetEditorFont()
{
    setFontSize(kDefaultFontSize);
}

void SongWordsEditController::shrinkEditorFont()
{
    // Steps by 2 while above 4: 6 becomes 4, where it stops, so an even size never reaches zero.
    if (m_fontSize > 4)
        setFontSize(m_fontSize - 2);
}

void SongWordsEditController::toggleProofMode()
{
    // The score and its text stay; what changes is the list that nextWordsScore walks through.
    m_proofMode = !m_proofMode;
    Q_EMIT proofModeChanged();
}
