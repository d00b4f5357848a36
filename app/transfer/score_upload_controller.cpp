/*
 * Runs the score-upload page: loads the user's uploads for one book, filters and selects among
 * them, and carries out sending, editing and deleting. A list load fills m_allEntries,
 * applyUploadFilter derives m_shownEntries from it, and selection follows what is shown. An upload
 * passes from the file picker through the particulars to an optional re-encoding and then the
 * send, each stage handing a Song value to the next. Most of the work is in coroutines, so a
 * QPointer to the controller is tested after a wait before members are touched. Sheets are reached
 * through the registry and may be absent.
 */
#include "app/transfer/score_upload_controller.h"

#include "app/core/files.h"
#include "app/core/logger.h"
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/core/sheet_service.h"
#include "app/core/toast_util.h"
#include "app/library/catalogue_update.h"
#include "app/library/song_notifier.h"
#include "app/platform/file_dialogs.h"
#include "app/platform/plugin_registrar.h"
#include "app/service/catalogue_api.h"
#include "app/service/host_list.h"
#include "app/service/image_api.h"
#include "app/service/upload_api.h"
#include "app/songs/lyrics_editor_opener.h"
#include "app/transfer/score_image_upload.h"
#include "app/viewer/score_panels.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

using namespace ScoreImageUpload;

const QString ScoreUploadController::kNotice =
    QStringLiteral("需要添加歌本的请通过反馈联系管理员（网上下载的歌谱自行组合是不行的）。\n"
                   "上传的歌谱、歌曲、歌词不能含有任何宣传QQ微信群、公众号、直播间等信息。\n"
                   "上传时请确保该歌谱不存在，文件名与歌谱中名字保持一致。\n"
                   "歌谱上传后一分钟内可能会出现下载失败的问题，请在一分钟后再试。");

namespace {
const QString kNoUploadHost = QStringLiteral("获取上传服务器失败，请重启App再试。");

// Kept out of the coroutine: GCC 12 cannot take literal arrays into a coroutine frame.
QStringList imageFilters()
{
    return {QStringLiteral("图片 (*.jpg *.jpeg *.png *.bmp *.gif *.webp)"), QStringLiteral("所有文件 (*)")};
}

QString pickTitle()
{
    return QStringLiteral("选择歌谱图片");
}

// Builds a Song holding only what the user can enter; the links, timestamp and size are zeroed.
// The id decides the later path: 0 means a new upload, while another value names the existing
// record to replace or edit.
Song blankEntry(qint64 id, const QString& title, qint64 no, const QString& multiTag, bool isAddendum,
                const QString& remark, const QString& category)
{
    Song entry;
    entry.id = id;
    entry.bookId = 0;
    entry.name = title;
    entry.key.clear();
    entry.no = no;
    entry.multiTag = multiTag;
    entry.isAddendum = isAddendum;
    entry.gId = 0;
    entry.bId = 0;
    entry.remark = remark;
    entry.numberOfStrokes = 0;
    entry.firstLetter.clear();
    entry.category = category;
    entry.timestamp = 0;
    entry.fileSize = 0;
    entry.isDeleted = false;
    return entry;
}
} // namespace

// The personal book is selected from the start, so there is a valid book before the list of books
// arrives, and reloadMyScoreUploads can fall back on it.
ScoreUploadController::ScoreUploadController(QObject* parent)
    : UploadingController(parent), m_selectedBook(personalUploadBook()), m_notifier(new SongNotifier(this))
{
}

ScoreUploadController::~ScoreUploadController() = default;

// The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
// handle, so this returns at the first real wait.
void ScoreUploadController::onStart()
{
    reloadMyScoreUploads();
}

// Makes the row flag on first request and keeps it under the entry's address, so later calls for
// the same entry object return the same item.
SelectableItem* ScoreUploadController::itemOf(const SongPtr& entry)
{
    if (!entry)
        return nullptr;
    // operator[] inserts a null pointer for an unknown entry, and because item is a reference, the
    // assignment below fills that slot in the hash.
    SelectableItem*& item = m_items[entry.data()];
    if (!item) {
        item = new SelectableItem(this);
        setItemSelected(*item, entry == m_selected);
    }
    return item;
}

// Loads the books first, since the choice of book decides which scores to fetch. The first book
// becomes the selected one; with no books at all, the current selection is put in the list so that
// it is not empty.
QCoro::Task<> ScoreUploadController::reloadMyScoreUploads()
{
    QPointer<ScoreUploadController> self(this);
    co_await loadUploadBooks();
    if (!self)
        co_return;
    if (!m_books.isEmpty()) {
        m_selectedBook = m_books.constFirst();
    } else {
        m_books.append(m_selectedBook);
        Q_EMIT booksChanged();
    }
    Q_EMIT selectedBookChanged();
    co_await loadMyUploadedScores(m_selectedBook->id);
}

QCoro::Task<> ScoreUploadController::loadUploadBooks()
{
    QPointer<ScoreUploadController> self(this);
    const auto result = co_await fetchUploadBooks(PrefKeys::LoginName.get());
    if (!self)
        co_return;
    if (!result.success()) {
        showToast(QStringLiteral("获取可上传歌本失败：") + requestResultErrorText(result));
        co_return;
    }
    const QList<SongBookPtr> books = result.data();
    // Walking backwards while prepending keeps the reply's order: for A, B it prepends B and then
    // A, which leaves A, B at the front.
    for (qsizetype i = books.size() - 1; i >= 0; --i)
        m_books.prepend(books.at(i));
    Q_EMIT booksChanged();
}

// Replaces m_allEntries with the user's scores of one book. The shown rows stay until the reply is
// handled, when applyUploadFilter rebuilds them with the current search and filter.
QCoro::Task<> ScoreUploadController::loadMyUploadedScores(qint64 bookId)
{
    QPointer<ScoreUploadController> self(this);
    // Each load takes the next number and compares it after the wait. If load 1 is still waiting
    // when load 2 starts, reply 1 finds 2 in the member and leaves without clearing m_loading,
    // which by then belongs to load 2.
    const quint64 generation = ++m_loadGeneration;
    m_allEntries.clear();
    m_loading = true;
    Q_EMIT loadingChanged();
    const auto result = co_await fetchMyImages(PrefKeys::LoginName.get(), bookId);
    // A reply for a book no longer selected, or overtaken by a newer load, is dropped.
    if (!self || generation != m_loadGeneration)
        co_return;
    m_loading = false;
    Q_EMIT loadingChanged();
    if (!m_selectedBook || m_selectedBook->id != bookId)
        co_return;
    if (!result.success()) {
        // The rows of the book chosen before go, so none of them stands under this book.
        applyUploadFilter(m_searchText);
        showToast(QStringLiteral("获取歌谱失败：") + requestResultErrorText(result));
        co_return;
    }
    m_allEntries = result.data();
    // The image view names the file by the score's book.
    for (const SongPtr& entry : std::as_const(m_allEntries)) {
        if (!entry->bookName)
            entry->bookName = m_selectedBook->name;
    }
    // Deleted scores come first, then the newest by timestamp. The sort is stable, so scores with
    // equal timestamps keep the order of the reply.
    std::stable_sort(m_allEntries.begin(), m_allEntries.end(), [](const SongPtr& a, const SongPtr& b) {
        if (a->isDeleted != b->isDeleted)
            return a->isDeleted;
        return a->timestamp > b->timestamp;
    });
    applyUploadFilter(m_searchText);
}

QCoro::Task<> ScoreUploadController::chooseBook(SongBookPtr book)
{
    if (!book)
        co_return;
    // The book must be set before the load, because loadMyUploadedScores drops a reply whose book
    // id differs from the selected one.
    m_selectedBook = book;
    Q_EMIT selectedBookChanged();
    co_await loadMyUploadedScores(book->id);
}

// Rebuilds the shown list from m_allEntries and stores the text, so that a later reload or filter
// change can apply the same search again.
void ScoreUploadController::applyUploadFilter(const QString& text)
{
    m_searchText = text;
    m_shownEntries.clear();
    for (const SongPtr& entry : std::as_const(m_allEntries)) {
        // Mode 0 passes all entries, mode 1 those with gId 0 and mode 2 those with bId 0.
        const bool modePasses = m_filterMode == 0 || (m_filterMode == 1 && entry->gId == 0) ||
                                (m_filterMode == 2 && entry->bId == 0);
        // The search wants an exact match, not a part: "12" finds number 12 or a score named "12",
        // but not number 123. An empty text passes everything.
        const bool searchPasses = text.isEmpty() || QString::number(entry->no) == text || entry->name == text;
        if (modePasses && searchPasses)
            m_shownEntries.append(entry);
    }
    // A numeric search orders its hits by number. Empty text does not parse as a number, so the
    // full list keeps its deleted-first, newest-first order.
    bool isNumber = false;
    text.toLongLong(&isNumber);
    if (isNumber) {
        std::stable_sort(m_shownEntries.begin(), m_shownEntries.end(),
                         [](const SongPtr& a, const SongPtr& b) { return a->no < b->no; });
    }
    Q_EMIT shownEntriesChanged();
    // If the filter hid the selected score, the first shown one takes over. When nothing is shown,
    // the old selection stays.
    if (!m_shownEntries.contains(m_selected) && !m_shownEntries.isEmpty())
        selectUploadedScore(m_shownEntries.constFirst());
}

// The filter is applied again even when the mode is unchanged; only the signal depends on a real
// change.
void ScoreUploadController::setFilterMode(int mode)
{
    if (mode != m_filterMode) {
        m_filterMode = mode;
        Q_EMIT filterModeChanged();
    }
    applyUploadFilter(m_searchText);
}

// Moves the selection and brings its followers along: the row flags, the notifier's current song,
// the words panel and, if it is open, the lyrics panel. Selecting the same entry again does
// nothing, so callers may repeat it freely.
void ScoreUploadController::selectUploadedScore(const SongPtr& entry)
{
    if (!entry || entry == m_selected)
        return;
    if (m_selected) {
        // value() is used rather than itemOf, so no flag is created for an old entry that never
        // had one.
        if (SelectableItem* old = m_items.value(m_selected.data()))
            setItemSelected(*old, false);
    }
    // Set before itemOf is called, which compares against m_selected when it creates a flag.
    m_selected = entry;
    setItemSelected(*itemOf(entry), true);
    m_notifier->setCurrentSong(entry);
    Q_EMIT selectionChanged();
    if (const auto words = Registry::service<ScoreWordsPanel>())
        words->forwardToSongWordsPanel(entry);
    const auto lyrics = Registry::service<LyricsEditorOpener>();
    if (lyrics && lyrics->isLyricPanelShown()) {
        // gId wins when both ids are set; bId serves only if gId is below 1. With neither, the
        // panel is hidden so that it does not go on showing the previous score's lyrics.
        if (entry->gId >= 1)
            lyrics->showLyricsFor(entry->gId, entry);
        else if (entry->bId >= 1)
            lyrics->showLyricsFor(entry->bId, entry);
        else
            lyrics->hideLyricPanel();
    }
}

// Shows the size as text such as "5000x2000"; an invalid or empty size clears the status. The
// signal is sent only when the text differs.
void ScoreUploadController::setImageSize(const QSize& size)
{
    const QString text =
        size.isValid() && !size.isEmpty()
            ? QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height())
            : QString();
    if (text != m_statusText) {
        m_statusText = text;
        Q_EMIT statusTextChanged();
    }
}

// With a replaced score, its id travels in the request, so the send later overwrites that record's
// image. Without one the id is 0 and a new score is added. The upload host is checked first, so
// the user isn't asked to pick a file that could not be sent.
QCoro::Task<> ScoreUploadController::pickScoreFilesForUpload(SongPtr replaced)
{
    const QString host = HostList::uploadHost();
    if (host.isEmpty()) {
        showToast(kNoUploadHost);
        co_return;
    }
    auto* dialogs = platformService<FileDialogs>();
    if (!dialogs) {
        logMessage(QStringLiteral("选取歌谱异常 no file chooser"));
        co_return;
    }
    QPointer<ScoreUploadController> self(this);
    const QStringList filters = imageFilters();
    const QString picked = co_await dialogs->pickFile(pickTitle(), QString(), filters);
    if (!self || picked.isEmpty())
        co_return;
    ParsedName parsed = parseScoreFileName(picked);
    // Scores in the personal book carry no number of their own, so -1 overrides whatever number
    // the file name gave; editScoreInfo does the same.
    if (m_selectedBook && isPersonalBook(*m_selectedBook))
        parsed.no = -1;
    ScoreInfoRequest request;
    request.id = replaced ? replaced->id : 0;
    request.title = parsed.title;
    request.no = parsed.no;
    request.multiTag = parsed.multiTag;
    request.isAddendum = parsed.isAddendum;
    // The host and file are captured by value because the continuation may run long after this
    // coroutine has ended, and the QPointer covers a controller destroyed in between.
    request.continuation = [self, host, picked](Song entry) {
        if (self)
            self->prepareScoreImageForUpload(host, picked, std::move(entry));
    };
    showScoreInfoSheet(!replaced, std::move(request));
}

// When newUpload is false the sheet is skipped and the continuation runs at once with the
// request's own values, which is the path for replacing an image.
void ScoreUploadController::showScoreInfoSheet(bool newUpload, ScoreInfoRequest request)
{
    if (!newUpload) {
        if (request.continuation)
            request.continuation(blankEntry(request.id, request.title, request.no, request.multiTag,
                                            request.isAddendum, request.remark, request.category));
        return;
    }
    if (const auto sheets = Registry::service<ScoreUploadSheets>())
        sheets->showScoreInfoSheet(this, std::move(request));
}

// Checks the fields, remembers the words used and runs the continuation. An early return with an
// error text happens before anything is stored or started.
std::optional<QString> ScoreUploadController::confirmScoreInfo(const ScoreInfoRequest& request,
                                                               const ScoreInfoFields& fields,
                                                               bool numberRowShown)
{
    qint64 no = request.no;
    if (numberRowShown) {
        static const QRegularExpression integer(QStringLiteral("^\\d+$"));
        static const QRegularExpression letters(QStringLiteral("^[a-f]*$"));
        if (!integer.match(fields.numberText.trimmed()).hasMatch())
            return QStringLiteral("编号只能是非负整数");
        // The pattern admits digits of any length, so the conversion can still fail:
        // 9223372036854775808 is one above the largest qint64 and is refused here.
        bool ok = false;
        no = fields.numberText.trimmed().toLongLong(&ok);
        if (!ok)
            return QStringLiteral("编号只能是非负整数");
        if (!letters.match(fields.multiTag).hasMatch())
            return QStringLiteral("辅助编码只能是a-f的字母或其组合");
    }
    rememberRecentWords(PrefKeys::SongRemarks.get().split(QLatin1Char(';')), fields.remark,
                        PrefKeys::SongRemarks.name());
    rememberRecentWords(PrefKeys::SongCategories.get().split(QLatin1Char(';')), fields.category,
                        PrefKeys::SongCategories.name());
    // When the number row is hidden, the number, letters and addendum flag come from the request,
    // so the unseen fields cannot overwrite them.
    const Song entry =
        blankEntry(request.id, fields.title, no, numberRowShown ? fields.multiTag : request.multiTag,
                   numberRowShown ? fields.isAddendum : request.isAddendum, fields.remark, fields.category);
    if (request.continuation)
        request.continuation(entry);
    return std::nullopt;
}

// Sends small files unchanged and re-encodes larger ones for comparison. With the limits of 204800
// and 524288 bytes, a 200000-byte file goes straight out, a 300000-byte one is compared with the
// original on offer, and a 600000-byte one offers only the new image.
QCoro::Task<> ScoreUploadController::prepareScoreImageForUpload(QString uploadHost, QString pickedFile,
                                                                Song entry)
{
    const qint64 size = QFileInfo(pickedFile).size();
    if (size <= kPlainSizeLimit) {
        co_await sendScoreImage(uploadHost, pickedFile, entry, false);
        co_return;
    }
    QPointer<ScoreUploadController> self(this);
    const QString newFile = freshCachePngPath();
    QString error;
    const auto reencoded = co_await reencodeScoreImage(pickedFile, newFile, &error);
    if (!self)
        co_return;
    if (!reencoded) {
        // A failed re-encoding may have left a partial file at the path, so it is removed before
        // giving up.
        deleteFileQuietly(newFile);
        showToast(QStringLiteral("图片编码可能有问题，无法解析，请重新编辑保存。"));
        co_return;
    }
    CompareRequest request;
    request.pickedFile = pickedFile;
    request.pickedText = sizeText(QStringLiteral("原图分辨率："), reencoded->sourceSize, size);
    request.newFile = newFile;
    request.newText = sizeText(QStringLiteral("新图分辨率："), reencoded->newSize, reencoded->newBytes);
    request.uploadHost = uploadHost;
    request.entry = entry;
    request.offerOriginal = size < kOriginalSizeLimit;
    // From here the compare sheet has charge of the new file, which is deleted through
    // compareSheetClosed. Without a sheet nobody would do that, so it is deleted at once.
    if (const auto sheets = Registry::service<ScoreUploadSheets>())
        sheets->showResizeCompareSheet(this, std::move(request));
    else
        deleteFileQuietly(newFile);
}

void ScoreUploadController::compareSheetClosed(const CompareRequest& request)
{
    deleteFileQuietly(request.newFile);
}

// Returns true only when the server accepted the image and the controller still existed at the
// reply. Both kinds of upload share this path: id 0 adds a score to the book, another id replaces
// that record's image.
QCoro::Task<bool> ScoreUploadController::sendScoreImage(QString uploadHost, QString file, Song entry,
                                                        bool closeSheet)
{
    QPointer<ScoreUploadController> self(this);
    // Held in a local because the user may choose another book during the upload; the image still
    // goes to the book selected when sending began.
    const SongBookPtr book = m_selectedBook;
    const QString loginName = PrefKeys::LoginName.get();
    // Named, not a temporary of the co_await expression: GCC 12 destroys those twice.
    const UploadProgress progress = percentReporter();
    beginUpload();
    RequestResult<QString> result;
    if (entry.id == 0)
        result = co_await uploadScoreImage(uploadHost, loginName, book, entry, file, progress);
    else
        result = co_await uploadImageFile(uploadHost, loginName, entry.id, file, progress);
    if (!self)
        co_return false;
    endUpload();
    if (!result.success()) {
        showToast(QStringLiteral("上传失败: ") + requestResultErrorText(result));
        co_return false;
    }
    if (book && isPersonalBook(*book))
        showToast(QStringLiteral("上传成功，审核通过后显示。"));
    // Reloads the book selected now, which may differ from the one the image went to.
    if (m_selectedBook)
        co_await loadMyUploadedScores(m_selectedBook->id);
    if (entry.id == 0)
        updateCatalogueOnline();
    // The reload above was another wait, so self is tested again before the sheet is closed.
    if (self && closeSheet) {
        if (const auto sheets = Registry::service<ScoreUploadSheets>())
            sheets->closeCompareSheet();
    }
    co_return true;
}

// Asks for confirmation, and only after the server has deleted the image takes the entry out of
// both lists. Rows are removed singly rather than by a new filter run, so the others stay in
// place.
void ScoreUploadController::deleteUploadedScore(const SongPtr& entry)
{
    auto* sheets = SheetService::instance();
    if (!entry || !sheets)
        return;
    QPointer<ScoreUploadController> self(this);
    SheetRequest request;
    request.title = QStringLiteral("提示");
    request.actionLabels = {QStringLiteral("删除")};
    request.onActionAsync = [self, entry](int) -> QCoro::Task<bool> {
        const auto result = co_await deleteUploadedImage(PrefKeys::LoginName.get(), entry->id);
        if (!self)
            co_return true;
        if (!result.success()) {
            showToast(requestResultErrorText(result));
            co_return false;
        }
        self->m_allEntries.removeOne(entry);
        if (self->m_shownEntries.removeOne(entry))
            Q_EMIT self->shownEntryRemoved(entry);
        // The deleted score leaves the image view too: the next shown one takes its place.
        if (self->m_selected == entry) {
            // Cleared first, so selectUploadedScore starts from no selection and does not touch
            // the flag of the deleted row.
            self->m_selected.reset();
            if (!self->m_shownEntries.isEmpty()) {
                self->selectUploadedScore(self->m_shownEntries.constFirst());
            } else {
                // With no score left to select, selectUploadedScore is not called, so the notifier
                // and the signal are handled here.
                self->m_notifier->setCurrentSong(SongPtr());
                Q_EMIT self->selectionChanged();
            }
        }
        co_return true;
    };
    sheets->showConfirmSheet(QStringLiteral("是否确定删除?"), std::move(request));
}

void ScoreUploadController::editScoreInfo(const SongPtr& entry)
{
    if (!entry)
        return;
    QPointer<ScoreUploadController> self(this);
    ScoreInfoRequest request;
    request.id = entry->id;
    request.title = entry->name;
    request.no = m_selectedBook && isPersonalBook(*m_selectedBook) ? -1 : entry->no;
    request.multiTag = entry->multiTag;
    request.isAddendum = entry->isAddendum;
    request.remark = entry->remark;
    request.category = entry->category;
    request.continuation = [self](Song edited) {
        if (self)
            self->saveScoreRecordEdit(std::move(edited));
    };
    // Passing true brings up the sheet although the record exists; false would run the
    // continuation unedited. The nonzero id keeps the entry tied to its record.
    showScoreInfoSheet(true, std::move(request));
}

QCoro::Task<bool> ScoreUploadController::saveScoreRecordEdit(Song edited)
{
    QPointer<ScoreUploadController> self(this);
    const auto result = co_await modifyUploadedImage(PrefKeys::LoginName.get(), edited);
    if (!self)
        co_return false;
    if (!result.success()) {
        showToast(requestResultErrorText(result));
        co_return false;
    }
    // Only the editable fields are copied into the existing object. The edited Song came from
    // blankEntry, so assigning it whole would reset gId, bId and the timestamp to 0. If another
    // book was loaded meanwhile, no id matches and nothing changes.
    for (const SongPtr& entry : std::as_const(m_allEntries)) {
        if (entry->id != edited.id)
            continue;
        entry->name = edited.name;
        entry->no = edited.no;
        entry->multiTag = edited.multiTag;
        entry->isAddendum = edited.isAddendum;
        entry->remark = edited.remark;
        entry->category = edited.category;
        entry->isDeleted = false;
        entryChanged(entry);
    }
    co_return true;
}

// Fetches the book's category text and opens it for editing. The book id is fixed before the wait,
// so the text is saved to the book it was read from even if the selection changes.
QCoro::Task<> ScoreUploadController::editBookCategories()
{
    if (!m_selectedBook)
        co_return;
    QPointer<ScoreUploadController> self(this);
    const qint64 bookId = m_selectedBook->id;
    const auto result = co_await fetchImageCategories(PrefKeys::LoginName.get(), bookId);
    if (!self)
        co_return;
    if (!result.success()) {
        showToast(requestResultErrorText(result));
        co_return;
    }
    const auto sheets = Registry::service<ScoreUploadSheets>();
    if (!sheets)
        co_return;
    // The save callback uses no controller state, only the captured id and the login name read at
    // the time of saving. A failed save shows the error and answers false.
    sheets->showCategorySheet(result.data(), [bookId](QString text) -> QCoro::Task<bool> {
        const auto saved = co_await saveImageCategories(PrefKeys::LoginName.get(), bookId, text);
        if (!saved.success())
            showToast(requestResultErrorText(saved));
        co_return saved.success();
    });
}

// The entry is changed in place, so its pointer stays the same and selecting it again would do
// nothing; the notifier is therefore told directly when it is the selected one.
void ScoreUploadController::entryChanged(const SongPtr& entry)
{
    if (entry == m_selected)
        m_notifier->notifyListeners();
    Q_EMIT entryUpdated(entry);
}
