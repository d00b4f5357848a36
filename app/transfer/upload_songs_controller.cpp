/*
 * Searches scores, uploads mp3 files for them, and loads, filters, plays, replaces and deletes the
 * user's uploads. Slow steps are coroutines, which may resume after their controller or page is
 * gone, so they test a QPointer before touching it again; searches and list loads also carry a
 * generation number that discards outdated replies. m_uploads holds the loaded list and m_filtered
 * the part that matches the filter, while selections are shared with the rest of the app through
 * the notifier. The last three functions serve other callers and work on the page or score passed
 * in, not on the lists here.
 */
#include "app/transfer/upload_songs_controller.h"

#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/core/sheet_service.h"
#include "app/core/toast_util.h"
#include "app/library/search_panel_controller.h"
#include "app/library/song_book_store.h"
#include "app/library/song_notifier.h"
#include "app/platform/file_dialogs.h"
#include "app/platform/plugin_registrar.h"
#include "app/service/host_list.h"
#include "app/service/music_api.h"
#include "app/service/upload_api.h"
#include "app/songs/lyrics_editor_opener.h"
#include "app/songs/play_controller.h"
#include "app/transfer/score_image_upload.h"
#include "app/transfer/score_upload_controller.h"

#include <QSet>
#include <algorithm>

const QStringList UploadSongsController::kSteps = {QStringLiteral("上传步骤："),
                                                   QStringLiteral("1、搜索歌谱"),
                                                   QStringLiteral("2、选中歌谱"),
                                                   QStringLiteral("3、点上传歌曲或伴奏"),
                                                   QStringLiteral("4、可填入歌手、出处等信息"),
                                                   QStringLiteral("5、之后可在 我的上传 中修改歌手或编辑Lrc"),
                                                   QStringLiteral("*也可在主界面歌谱上点右键上传"),
                                                   QStringLiteral("*新上传的一分钟内可能会有下载失败的情况")};

namespace {
const QString kNoUploadHost = QStringLiteral("获取上传服务器失败，请重启App再试。");

// Kept out of the coroutines: GCC 12 cannot take literal arrays into a coroutine frame.
QStringList mp3Filter()
{
    return {QStringLiteral("mp3 (*.mp3)")};
}

QString chooserTitle()
{
    return QStringLiteral("选择mp3文件");
}
} // namespace

UploadSongsController::UploadSongsController(QObject* parent)
    : UploadingController(parent), m_notifier(new SongNotifier(this))
{
    // A single-shot timer that is restarted on each edit, so a burst of typing leads to one search
    // after the pause.
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(kSearchDelayMillis);
    connect(&m_searchTimer, &QTimer::timeout, this, [this]() { runSearch(); });
}

UploadSongsController::~UploadSongsController() = default;

void UploadSongsController::setCurrentTab(int tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    Q_EMIT tabChanged();
}

// Gives the selection state that belongs to an object's address, creating it on first use with
// this controller as parent. The address is just a key and is not dereferenced. A row that asks
// late still starts correctly: if its key is the current result or upload, the new item is marked
// selected at once.
SelectableItem* UploadSongsController::itemOf(const void* key)
{
    SelectableItem*& item = m_items[key];
    if (!item) {
        item = new SelectableItem(this);
        setItemSelected(*item, key == m_selectedResult.data() || key == m_selectedUpload.data());
    }
    return item;
}

void UploadSongsController::setSearchText(const QString& text)
{
    m_search = text;
    m_searchTimer.start();
}

void UploadSongsController::submitSearch()
{
    // Without the stop, a pending delay would run the same search a second time.
    m_searchTimer.stop();
    runSearch();
}

// Resolves the text to a book by exact name, the first match winning, and searches again only when
// the resolved book changes. With one book named "abc", typing "ab" keeps m_book null and starts
// nothing, while "abc" sets it and repeats a non-empty search. Text that matches no book is still
// kept, and runSearch passes it on in place of a book name.
void UploadSongsController::setBookText(const QString& text)
{
    m_bookText = text;
    SongBookPtr found;
    for (const SongBookPtr& book : SongBookStore::current()->books()) {
        if (book && book->name == text) {
            found = book;
            break;
        }
    }
    if (found != m_book) {
        m_book = found;
        if (!m_search.isEmpty())
            submitSearch();
    }
}

QList<SongBookPtr> UploadSongsController::bookSuggestions(const QString& text) const
{
    QList<SongBookPtr> out;
    // Each name contains the empty string, so without this check an empty field would suggest the
    // whole store.
    if (text.isEmpty())
        return out;
    for (const SongBookPtr& book : SongBookStore::current()->books()) {
        if (book && book->name.contains(text))
            out.append(book);
    }
    return out;
}

// Sets the book directly rather than through setBookText, so that among books of the same name the
// chosen one is kept, not the first.
void UploadSongsController::chooseBookSuggestion(const SongBookPtr& book)
{
    if (!book)
        return;
    m_bookText = book->name;
    m_book = book;
    if (!m_search.isEmpty())
        submitSearch();
}

QCoro::Task<> UploadSongsController::runSearch()
{
    QPointer<UploadSongsController> self(this);
    // Numbers this search. If search 5 starts while 4 is still waiting, 4 resumes, finds 5 in
    // m_searchGeneration and drops its result, so a slow old reply cannot replace a newer one. The
    // self test must come first, because the counter belongs to the controller.
    const quint64 generation = ++m_searchGeneration;
    const QList<SongPtr> found = co_await runScoreSearch(m_search, m_book ? m_book->name : m_bookText);
    if (!self || generation != m_searchGeneration)
        co_return;
    m_results = found;
    Q_EMIT resultsChanged();
}

void UploadSongsController::selectResult(const SongPtr& score)
{
    if (!score || score == m_selectedResult)
        return;
    // The old item is cleared while m_selectedResult still names it, and the new one is marked
    // after the switch. This keeps itemOf right for items it has to create during these calls.
    if (m_selectedResult)
        setItemSelected(*itemOf(m_selectedResult.data()), false);
    m_selectedResult = score;
    setItemSelected(*itemOf(score.data()), true);
    m_notifier->setCurrentSong(score);
    Q_EMIT resultSelectionChanged();
}

// Returns an empty path when there is no dialog service, and callers treat an empty path as "stop
// without a message".
QCoro::Task<QString> UploadSongsController::chooseSongFile()
{
    auto* dialogs = platformService<FileDialogs>();
    if (!dialogs)
        co_return QString();
    const QStringList filters = mp3Filter();
    co_return co_await dialogs->pickFile(chooserTitle(), QString(), filters);
}

QCoro::Task<> UploadSongsController::uploadSelected(int type)
{
    if (!m_selectedResult) {
        showToast(QStringLiteral("请先搜索并选中对应的歌谱"));
        co_return;
    }
    co_await uploadSongWithSinger(m_selectedResult, type);
}

// Asks for a file, sends it and then stores the singer. The result tells whether the file was
// sent; it is true even if saving the singer failed afterwards. The score is taken by value so
// that it stays alive while the dialog is open.
QCoro::Task<bool> UploadSongsController::uploadSongWithSinger(SongPtr score, int type)
{
    const QString host = HostList::uploadHost();
    // Checked before the dialog, so the user does not pick a file that has nowhere to go.
    if (host.isEmpty()) {
        showToast(kNoUploadHost);
        co_return false;
    }
    QPointer<UploadSongsController> self(this);
    const QString file = co_await chooseSongFile();
    if (!self || file.isEmpty() || !score)
        co_return false;
    const QString loginName = PrefKeys::LoginName.get();
    // Copied before the transfer, so that editing the singer field while the file is being sent
    // does not change what is stored with it.
    const QString singer = m_singer;
    const std::optional<qint64> musicId = co_await sendSongFile(host, loginName, score->id, type, file);
    if (!self || !musicId)
        co_return false;
    co_await finishSongUpload(loginName, *musicId, singer);
    co_return true;
}

// A singer that cannot be saved is reported but does not stop the rest, since the file is already
// on the server. The list reload is started without waiting for it, so the success message does
// not depend on the reload.
QCoro::Task<> UploadSongsController::finishSongUpload(QString loginName, qint64 musicId, QString singer)
{
    QPointer<UploadSongsController> self(this);
    if (!singer.isEmpty()) {
        const auto saved = co_await setSongSinger(loginName, musicId, singer);
        if (!saved.success())
            showToast(QStringLiteral("歌手信息保存失败"));
    }
    if (!self)
        co_return;
    loadMyUploads();
    showToast(QStringLiteral("上传成功，一分钟后可在 我的上传 中试试能不能播放。"));
}

QCoro::Task<> UploadSongsController::loadMyUploads()
{
    QPointer<UploadSongsController> self(this);
    // Works like the counter in runSearch. An outdated load returns without calling
    // setBusy(false), because the busy state then belongs to the newer load.
    const quint64 generation = ++m_uploadsGeneration;
    m_uploads.clear();
    setBusy(true);
    const auto result = co_await fetchMySongs(PrefKeys::LoginName.get());
    if (!self || generation != m_uploadsGeneration)
        co_return;
    if (!result.success()) {
        setBusy(false);
        showToast(QStringLiteral("获取上传的歌曲：") + requestResultErrorText(result));
        co_return;
    }
    const QList<Music> replies = result.data();
    QList<qint64> scoreIds;
    scoreIds.reserve(replies.size());
    for (const Music& reply : replies)
        scoreIds.append(reply.imageId);
    // One read for all uploads, off the UI thread: hundreds of uploads would otherwise stall the
    // page for as many queries.
    const QHash<qint64, SongPtr> scores = co_await SongBookStore::current()->scoresByIds(scoreIds);
    if (!self || generation != m_uploadsGeneration)
        co_return;
    setBusy(false);
    QList<MusicPtr> loaded;
    QSet<qint64> used;
    for (const Music& reply : replies) {
        SongPtr score = scores.value(reply.imageId);
        // Uploads whose score is not found in the store are left out of the list, so items that
        // get past this point have a scoreEntry.
        if (!score)
            continue;
        // Each upload keeps an entry of its own, as when each was read by itself.
        if (used.contains(reply.imageId))
            score = SongPtr::create(*score);
        used.insert(reply.imageId);
        MusicPtr item = makeMusicItem(reply);
        item->scoreEntry = score;
        loaded.append(item);
    }
    // Uploads with state 0 come first, and the stable sort keeps the server's order within each
    // group: states 1, 0, 2, 0 become 0, 0, 1, 2.
    std::stable_sort(loaded.begin(), loaded.end(),
                     [](const MusicPtr& a, const MusicPtr& b) { return a->state == 0 && b->state != 0; });
    m_uploads = loaded;
    filterMyUploads(m_filterText);
}

// Remembers the text so that loadMyUploads can apply it again to a fresh list. A match anywhere in
// the score number, name, book name or singer counts, so "12" also finds score 112; an empty text
// keeps the whole list.
void UploadSongsController::filterMyUploads(const QString& text)
{
    m_filterText = text;
    m_filtered.clear();
    for (const MusicPtr& item : std::as_const(m_uploads)) {
        const SongPtr& score = item->scoreEntry;
        const bool hit = text.isEmpty() || (score && QString::number(score->no).contains(text)) ||
                         item->name.contains(text) ||
                         (score && score->bookName && score->bookName->contains(text)) ||
                         item->singer.contains(text);
        if (hit)
            m_filtered.append(item);
    }
    Q_EMIT uploadsChanged();
    // Selecting changes the app's current song and may switch playback, so it is done only while
    // tab 1 is open and the selected upload has left the list. The test compares pointers: a
    // reload makes new items, so it moves the selection to the first row even if the same upload
    // is still there.
    if (m_tab == 1 && !m_filtered.contains(m_selectedUpload) && !m_filtered.isEmpty())
        selectMyUpload(m_filtered.constFirst());
}

// Makes the upload current and lets other parts follow: an open lyrics panel loads its lyrics, and
// a player already playing from the uploads switches to it. Playback from another source is not
// interrupted.
void UploadSongsController::selectMyUpload(const MusicPtr& item)
{
    if (!item || item == m_selectedUpload)
        return;
    if (m_selectedUpload)
        setItemSelected(*itemOf(m_selectedUpload.data()), false);
    m_selectedUpload = item;
    setItemSelected(*itemOf(item.data()), true);
    m_notifier->setCurrentSong(item->scoreEntry);
    Q_EMIT uploadSelectionChanged();
    const auto lyrics = Registry::service<LyricsEditorOpener>();
    if (lyrics && lyrics->isLyricPanelShown())
        lyrics->showLyricsFor(item->musicId, item->scoreEntry);
    auto* player = Registry::find<PlayController>();
    if (player && player->isPlayerPlaying() && player->playSource() == PlaySource::audioUpload)
        playSelectedUpload();
}

void UploadSongsController::playSelectedUpload()
{
    auto* player = Registry::find<PlayController>();
    if (!player || !m_selectedUpload)
        return;
    // Plays a new item made from the upload rather than the list's own. The ids come from the
    // score entry when there is one, otherwise from the upload, and the type is set to kTypeSong
    // whatever the upload's own type is.
    Music music;
    music.musicId = m_selectedUpload->musicId;
    music.imageId =
        m_selectedUpload->scoreEntry ? m_selectedUpload->scoreEntry->id : m_selectedUpload->imageId;
    music.bookId =
        m_selectedUpload->scoreEntry ? m_selectedUpload->scoreEntry->bookId : m_selectedUpload->bookId;
    music.name = m_selectedUpload->name;
    music.type = Music::kTypeSong;
    MusicPtr item = makeMusicItem(music);
    item->scoreEntry = m_selectedUpload->scoreEntry;
    player->playSong(item, PlaySource::audioUpload);
}

// Pauses whatever is playing, from any source; otherwise it starts the selected upload through
// playSelectedUpload, which does nothing when no player is registered.
void UploadSongsController::togglePlay()
{
    if (!m_selectedUpload) {
        showToast(QStringLiteral("请选择要播放的歌曲"));
        return;
    }
    auto* player = Registry::find<PlayController>();
    if (player && player->isPlayerPlaying())
        player->pausePlayback();
    else
        playSelectedUpload();
}

void UploadSongsController::deleteMyUpload(const MusicPtr& item)
{
    auto* sheets = SheetService::instance();
    if (!item || !sheets)
        return;
    QPointer<UploadSongsController> self(this);
    SheetRequest request;
    request.title = QStringLiteral("提示");
    request.actionLabels = {QStringLiteral("删除")};
    // Runs after the user confirms, possibly when the controller is gone, hence the weak self.
    // Both captures live in the closure and not in the coroutine's frame, so the request must be
    // kept until the task ends. The result is false when the server refuses the delete.
    request.onActionAsync = [self, item](int) -> QCoro::Task<bool> {
        const auto result = co_await deleteUploadedSong(PrefKeys::LoginName.get(), item->musicId, 0);
        if (!self)
            co_return true;
        if (!result.success()) {
            showToast(requestResultErrorText(result));
            co_return false;
        }
        // Read before the removal, because the neighbour is chosen from it below. It is -1 when
        // the filter no longer shows the upload.
        const qsizetype position = self->m_filtered.indexOf(item);
        // Out of both lists, so a later filter does not bring the deleted upload back.
        self->m_uploads.removeAll(item);
        const bool shown = self->m_filtered.removeAll(item) > 0;
        // Cleared before a neighbour is selected, so selectMyUpload does not go back to the
        // deleted upload's item.
        if (self->m_selectedUpload == item)
            self->m_selectedUpload.reset();
        if (shown)
            Q_EMIT self->filteredUploadRemoved(item);
        // Picks the row above the deleted one, kept within the list. Deleting position 3 of 5
        // leaves four rows and selects 2; position 0 gives -1, which is raised to 0. The empty
        // check is needed because the upper bound would otherwise be -1.
        if (!self->m_filtered.isEmpty())
            self->selectMyUpload(
                self->m_filtered.at(std::clamp<qsizetype>(position - 1, 0, self->m_filtered.size() - 1)));
        co_return true;
    };
    sheets->showConfirmSheet(QStringLiteral("是否确定删除?"), std::move(request));
}

QCoro::Task<> UploadSongsController::reuploadSong(MusicPtr item)
{
    const QString host = HostList::uploadHost();
    if (host.isEmpty()) {
        showToast(kNoUploadHost);
        co_return;
    }
    if (!item)
        co_return;
    QPointer<UploadSongsController> self(this);
    // The file is chosen first, so a cancelled choice leaves the old upload in place.
    const QString file = co_await chooseSongFile();
    if (!self || file.isEmpty())
        co_return;
    // The new file goes out only after this delete has succeeded; if it fails, the old upload
    // stays and nothing is sent.
    const auto deleted = co_await deleteUploadedSong(PrefKeys::LoginName.get(), item->musicId, 0);
    if (!self)
        co_return;
    if (!deleted.success()) {
        showToast(QStringLiteral("删除失败: ") + requestResultErrorText(deleted));
        co_return;
    }
    const QString loginName = PrefKeys::LoginName.get();
    const qint64 scoreId = item->scoreEntry ? item->scoreEntry->id : item->imageId;
    const std::optional<qint64> musicId = co_await sendSongFile(host, loginName, scoreId, item->type, file);
    if (!self || !musicId)
        co_return;
    co_await finishSongUpload(loginName, *musicId, m_singer);
}

// Reads the stored singer first, so the input starts from the server's value. The save handler
// captures the id and login name by value and not the controller, so it does not depend on the
// controller still existing.
QCoro::Task<> UploadSongsController::editUploadSinger(qint64 musicId)
{
    const QString loginName = PrefKeys::LoginName.get();
    const auto info = co_await fetchMusicInfo(musicId, loginName);
    if (!info.success()) {
        showToast(QStringLiteral("获取歌曲信息失败：") + requestResultErrorText(info));
        co_return;
    }
    auto* sheets = SheetService::instance();
    if (!sheets)
        co_return;
    sheets->showTextInputSheet(info.data().singer, QStringLiteral("歌手、制作人、版权方等"), QString(),
                               [musicId, loginName](QString text) -> QCoro::Task<bool> {
                                   const auto saved = co_await setSongSinger(loginName, musicId, text);
                                   if (!saved.success())
                                       showToast(requestResultErrorText(saved));
                                   co_return saved.success();
                               });
}

void UploadSongsController::showUploadLrc(qint64 musicId, const SongPtr& score)
{
    if (const auto opener = Registry::service<LyricsEditorOpener>())
        opener->showLyricsFor(musicId, score);
}

// Signals real changes only, so a load started while another is running does not announce busy
// twice.
void UploadSongsController::setBusy(bool busy)
{
    if (busy != m_busy) {
        m_busy = busy;
        Q_EMIT busyChanged();
    }
}

// Uploads for a row of another page, using that page's sendSongFile. Page and row are tested again
// after the dialog, and the page once more after the transfer, since it may close during either
// wait.
QCoro::Task<> UploadSongsController::uploadSongForScore(QPointer<ScoreUploadController> page, SongPtr row,
                                                        int type)
{
    const QString host = HostList::uploadHost();
    if (host.isEmpty()) {
        showToast(kNoUploadHost);
        co_return;
    }
    const QString file = co_await chooseSongFile();
    if (!page || file.isEmpty() || !row)
        co_return;
    const std::optional<qint64> musicId =
        co_await page->sendSongFile(host, PrefKeys::LoginName.get(), row->id, type, file);
    if (!page || !musicId)
        co_return;
    // The new id goes to bId for an accompaniment and to gId for other types, so the row knows its
    // upload without being loaded again.
    if (type == Music::kTypeAccompaniment)
        row->bId = *musicId;
    else
        row->gId = *musicId;
    page->notifier()->setCurrentSong(row);
    page->entryChanged(row);
    if (page->selectedBook() && ScoreImageUpload::isPersonalBook(*page->selectedBook()))
        showToast(QStringLiteral("上传成功，审核通过后可播放。"));
}

QCoro::Task<> UploadSongsController::deleteSongOfScore(QPointer<ScoreUploadController> page, qint64 scoreId,
                                                       qint64 musicId, SongPtr row)
{
    const auto result = co_await deleteUploadedSong(PrefKeys::LoginName.get(), musicId, scoreId);
    if (!result.success()) {
        showToast(requestResultErrorText(result));
        co_return;
    }
    if (!page || !row)
        co_return;
    // Expects musicId to be one of the row's two ids. With gId 50 and bId 60, deleting 60 fails
    // the first test and clears bId; an id that matches neither would clear bId as well.
    if (row->gId == musicId)
        row->gId = 0;
    else
        row->bId = 0;
    page->notifier()->setCurrentSong(row);
    page->entryChanged(row);
}

// Uses nothing of the controller after the dialog; score and callback are held by value until the
// end. The callback may therefore be called late, and whatever it captures must still be valid
// then or be guarded by the caller.
QCoro::Task<> UploadSongsController::pickSongFileAndUpload(SongPtr score, int kind,
                                                           std::function<void(int)> progress)
{
    const QString host = HostList::uploadHost();
    if (host.isEmpty()) {
        showToast(kNoUploadHost);
        co_return;
    }
    const QString file = co_await chooseSongFile();
    if (file.isEmpty() || !score)
        co_return;
    // Sent after the file is chosen, so a cancelled dialog shows no progress.
    if (progress)
        progress(0);
    // Named, not a temporary of the co_await expression: GCC 12 destroys those twice.
    UploadProgress sending = [progress](qint64 sent, qint64 total) {
        if (progress)
            progress(::uploadPercent(sent, total));
    };
    const auto result =
        co_await uploadSongFile(host, PrefKeys::LoginName.get(), score->id, kind, file, std::move(sending));
    // Marks the end of the transfer, not its success: 100 is also sent after a failure, and the
    // message below tells which it was.
    if (progress)
        progress(100);
    if (result.success())
        showToast(QStringLiteral("上传成功"));
    else
        showToast(QStringLiteral("上传失败: ") + requestResultErrorText(result));
}
