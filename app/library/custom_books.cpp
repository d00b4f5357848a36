/*
 * Reads book folders under the data root into book entries and stores those entries in the books
 * database. readBookFolder compares folder times, matches score images to entries by appendix
 * flag, number and letters, then has scanAudioFolder attach audio paths to the entries found.
 * Images must come first, since an audio file never makes an entry. Both raise pathsChanged on
 * entries that differ, and saveCustomBookScores writes just the raised ones together with the
 * book's modifyTime. File listings and the category file are held to paths that resolve inside the
 * data folder.
 */
#include "app/library/custom_books.h"

#include "app/core/files.h"
#include "app/core/logger.h"
#include "app/core/paths.h"
#include "app/library/book_folder_names.h"
#include "app/library/database_access.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <dirent.h>
#endif

namespace {
const QString kScores = BookFolderNames::kScores.toString();
const QString kSongs = BookFolderNames::kSongs.toString();
const QString kAccompaniments = BookFolderNames::kAccompaniments.toString();
const QString kRecordings = BookFolderNames::kRecordings.toString();

// Empty while the support folder is not known; withDatabase then refuses the access.
QString booksPath()
{
    return databaseFilePath(QLatin1String(kBooksDatabase));
}

// Appendix score 12 with letters "b" gives "f12|b", plain score 12 gives "12|". The bar keeps
// number and letters apart, so number 1 with tag "2" ("1|2") is not taken for number 12.
QString scoreKey(bool isAddendum, qint64 no, const QString& multiTag)
{
    return (isAddendum ? QStringLiteral("f") : QString()) + QString::number(no) + QLatin1Char('|') + multiTag;
}

bool isPartialDownload(const QString& name)
{
    return name.endsWith(QLatin1String(".part"), Qt::CaseInsensitive);
}

// Whether a path, with every link on its way resolved, still lies in the data folder.
bool staysInDataRoot(const QString& path)
{
    // Both sides are resolved, so a data root that is itself reached through a link still matches.
    // A path that does not exist resolves to an empty text and counts as outside.
    const QString canonicalRoot = QFileInfo(dataRootPath()).canonicalFilePath();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonicalRoot.isEmpty() && !canonical.isEmpty() && isPathUnder(canonical, canonicalRoot);
}

// Control characters, or bytes that were not UTF-8 (read as U+FFFD): such a name cannot be
// shown, stored or matched as the user typed it.
bool hasUnusableName(const QString& name)
{
    return std::any_of(name.cbegin(), name.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter;
    });
}

// The name for a log line, with what cannot be printed written as an escape.
QString escapedName(const QString& name)
{
    QString escaped;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter)
            escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    return escaped;
}

// Names whose bytes are not UTF-8 cannot even be opened by the name Qt reads for them, so they
// are found on the raw listing and logged with their bytes escaped.
void logUndecodableNames(const QString& folder)
{
#ifdef Q_OS_UNIX
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        // Stateless makes a sequence cut off at the end of the name an error, instead of holding
        // it back for a next call.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The decoder works when its result is taken as a text.
        const QString decoded = decoder.decode(name);
        Q_UNUSED(decoded);
        if (!decoder.hasError())
            continue;
        QString escaped;
        for (const char byte : name) {
            // Without the cast a byte from 0x80 up could be negative where char is signed. Byte
            // 0xE9 is written as \xe9, while printable ASCII stays as it is.
            const auto value = static_cast<unsigned char>(byte);
            escaped += value < 0x20 || value >= 0x7f
                           ? QStringLiteral("\\x%1").arg(value, 2, 16, QLatin1Char('0'))
                           : QString(QLatin1Char(byte));
        }
        logError(QStringLiteral("scanCustomBooks"),
                 QStringLiteral("skipped a name with bytes that are not UTF-8: ") + escapedName(folder) +
                     QLatin1Char('/') + escaped);
    }
    ::closedir(dir);
#else
    Q_UNUSED(folder);
#endif
}

// Whether a folder entry may join a book; one that may not is logged by its name only, since
// what a link points to is none of the log's business.
bool isUsableEntry(const QFileInfo& info, const char* operation)
{
    // Tested before the link, so the link message below can print the name unescaped.
    if (hasUnusableName(info.fileName())) {
        logError(QLatin1String(operation),
                 QStringLiteral("skipped a name with control characters or bytes that are "
                                "not UTF-8: ") +
                     escapedName(info.absoluteFilePath()));
        return false;
    }
    // Only links are resolved here. A plain entry lies where its folder lies, which filesOf checks
    // beforehand.
    if (info.isSymLink() && !staysInDataRoot(info.absoluteFilePath())) {
        logError(QLatin1String(operation),
                 QStringLiteral("skipped a link out of the data folder: ") + info.fileName());
        return false;
    }
    return true;
}

// Files of a folder, without partial downloads; links are followed while they stay in the data
// folder.
QFileInfoList filesOf(const QString& folder)
{
    QFileInfoList files;
    if (!isDirectoryPath(folder))
        return files;
    // The folder may itself be a link, and the plain files in it would pass isUsableEntry.
    if (!staysInDataRoot(folder)) {
        logError(QStringLiteral("scanCustomBooks"),
                 QStringLiteral("skipped a folder linked out of the data folder: ") +
                     escapedName(QFileInfo(folder).fileName()));
        return files;
    }
    logUndecodableNames(folder);
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : entries) {
        if (!isPartialDownload(info.fileName()) && isUsableEntry(info, "scanCustomBooks"))
            files.append(info);
    }
    return files;
}

// When two entries share a key the earlier one in the list keeps it, where a bare insert would let
// the later one replace it.
QHash<QString, SongPtr> indexOfScores(const QList<SongPtr>& songs)
{
    QHash<QString, SongPtr> index;
    index.reserve(songs.size());
    for (const SongPtr& song : songs) {
        const QString key = scoreKey(song->isAddendum, song->no, song->multiTag);
        if (!index.contains(key))
            index.insert(key, song);
    }
    return index;
}

} // namespace

QString bookFolderPath(const SongBook& book)
{
    return bookFolderPathIn(dataRootPath(), book.name);
}

qint64 folderLastModified(const SongBook& book)
{
    const QString folder = bookFolderPath(book);
    if (folder.isEmpty() || !isDirectoryPath(joinPath(folder, kScores)))
        return 0;
    qint64 newest = 0;
    // A directory's time moves when entries are added, removed or renamed directly in it, not
    // deeper down, so the subfolders are asked one by one. The recordings folder is not among
    // them: a file added there alone does not change the answer.
    for (const QString& path :
         {folder, joinPath(folder, kScores), joinPath(folder, kSongs), joinPath(folder, kAccompaniments)}) {
        if (isDirectoryPath(path))
            newest = qMax(newest, QFileInfo(path).lastModified().toMSecsSinceEpoch());
    }
    return newest;
}

QStringList bookFolderNames()
{
    QStringList names;
    const QString root = dataRootPath();
    if (!isDirectoryPath(root))
        return names;
    logUndecodableNames(root);
    const QFileInfoList folders = QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Links to directories are listed too, so isUsableEntry has to sort out those that lead
    // elsewhere.
    for (const QFileInfo& folder : folders) {
        const QString name = folder.fileName();
        if (!isPartialDownload(name) && isUsableEntry(folder, "scanCustomBooks") &&
            isDirectoryPath(joinPath(folder.absoluteFilePath(), kScores)))
            names << name;
    }
    return names;
}

qint64 readBookFolder(const SongBookPtr& book)
{
    if (configuredRootIsMissing()) {
        logMessage(QStringLiteral("loadSongsFromDirectory skipped: the data folder is missing, ") +
                   book->name);
        return 0;
    }
    // Taken before the files are listed: a file arriving during the read gives the folder a later
    // time, so a caller that keeps this one as modifyTime reads the folder again.
    const qint64 folderTime = folderLastModified(*book);
    // With a stored time of 1000 and a folder time of 1000 nothing is read; a file added at 1500
    // makes the folder newer and the read goes on.
    if (folderTime == 0 || book->modifyTime >= folderTime || book->name.contains(QStringLiteral("个人上传")))
        return 0;

    QHash<QString, SongPtr> index = indexOfScores(book->songs);
    const QString folder = bookFolderPath(*book);
    for (const QFileInfo& file : filesOf(joinPath(folder, kScores))) {
        const auto parsed = parseScoreImageName(file.fileName());
        if (!parsed)
            continue;
        const QString path = file.filePath();
        const QString key = scoreKey(parsed->isAddendum, parsed->no, parsed->multiTag);
        if (const SongPtr song = index.value(key)) {
            // Set afresh rather than added to, so an entry whose image stayed in place starts
            // unmarked and the audio scans below can still mark it. The entry is shared with
            // book->songs, so the change shows there too.
            song->pathsChanged = song->imagePath != path;
            song->imagePath = path;
            continue;
        }
        auto song = SongPtr::create();
        song->id = 0;
        song->bookId = book->id;
        song->name = parsed->title;
        song->no = parsed->no;
        song->multiTag = parsed->multiTag;
        song->isAddendum = parsed->isAddendum;
        song->firstLetter = QString();
        song->imagePath = path;
        song->bookName = book->name;
        song->pathsChanged = true;
        book->songs.append(song);
        // A second image with the same key then updates this entry instead of adding a twin.
        index.insert(key, song);
    }
    // Each scan builds its index from book->songs, so the entries appended above must already be
    // there.
    scanAudioFolder(book, kSongs, AudioKind::song);
    scanAudioFolder(book, kAccompaniments, AudioKind::accompaniment);
    scanAudioFolder(book, kRecordings, AudioKind::recording);

    return book->songs.isEmpty() ? 0 : folderTime;
}

void scanAudioFolder(const SongBookPtr& book, const QString& subFolder, AudioKind kind)
{
    const QString extension = kind == AudioKind::recording ? QStringLiteral(".m4a") : QStringLiteral(".mp3");
    const QHash<QString, SongPtr> index = indexOfScores(book->songs);
    for (const QFileInfo& file : filesOf(joinPath(bookFolderPath(*book), subFolder))) {
        const auto parsed = parseScoreAudioName(file.fileName());
        if (!parsed)
            continue;
        const SongPtr song = index.value(scoreKey(parsed->isAddendum, parsed->no, parsed->multiTag));
        const QString path = file.filePath();
        // Audio without a matching score is passed over. The ending is compared in lower case, so
        // "12.MP3" counts as a song, but an .m4a file counts only as a recording.
        if (!song || !path.toLower().endsWith(extension))
            continue;
        std::optional<QString>& stored = kind == AudioKind::song            ? song->songPath
                                         : kind == AudioKind::accompaniment ? song->accompanimentPath
                                                                            : song->recordingPath;
        // Only ever raised here, so a changed image or an earlier audio folder is not forgotten
        // when this path is the same. An unset path differs from any file path.
        if (!song->pathsChanged)
            song->pathsChanged = stored != path;
        stored = path;
        if (kind == AudioKind::recording)
            song->hasRecording = true;
    }
}

QCoro::Task<> loadCategory(SongBookPtr book)
{
    if (!book || !book->isCustom())
        co_return;
    const QString folder = bookFolderPath(*book);
    QString file = joinPath(folder, QStringLiteral("category.txt"));
    // category.txt wins when both files are there.
    if (!isFilePath(file))
        file = joinPath(folder, QStringLiteral("目录.txt"));
    if (!isFilePath(file))
        co_return;
    if (!staysInDataRoot(file)) {
        logError(QStringLiteral("loadCategory"),
                 QStringLiteral("skipped a link out of the data folder: ") + QFileInfo(file).fileName());
        co_return;
    }
    QString error;
    if (!applyCategoryText(*book, readFileText(file), &error))
        logError(QStringLiteral("loadCategory"), error);
}

QCoro::Task<> saveCustomBookScores(SongBookPtr book)
{
    // What to write is fixed when the save starts; saves queue on the lock in the order started.
    QList<SongPtr> changed;
    for (const SongPtr& song : book->songs) {
        if (song->pathsChanged)
            changed.append(song);
    }
    const qint64 bookId = book->id;
    const qint64 modifyTime = book->modifyTime;
    const QString name = book->name;
    // The action may capture by reference because this coroutine waits for it, which keeps its
    // locals alive. Statement results are not tested here: a failed one raises the connection's
    // failure count, and inTransaction then rolls everything back.
    co_await inTransaction(booksPath(), [&](Database& db) -> QCoro::Task<> {
        for (const SongPtr& song : changed) {
            // The parts of scoreKey plus the book. Rows are found by these and not by id, which is
            // 0 in each row inserted below.
            const QVariantList identity{song->no, song->multiTag, qint64(song->isAddendum ? 1 : 0),
                                        song->bookId};
            const QVariantList paths{databaseText(song->imagePath), databaseText(song->songPath),
                                     databaseText(song->accompanimentPath),
                                     databaseText(song->recordingPath)};
            if (!db.rawQuery(QStringLiteral("select * from Image where no=? and mt=? and a=? and bookId=?"),
                             identity)
                     .rows.isEmpty()) {
                // The lists are joined flat, so their order must follow the placeholders: name and
                // key, four paths, then the four identity values.
                QVariantList parameters{song->name, song->key};
                parameters << paths << identity;
                db.execute(
                    QStringLiteral("update Image set n=?,key=?,ip=?,gp=?,bp=?,rp=? where no=? and mt=? and "
                                   "a=? and bookId=?"),
                    parameters);
                continue;
            }
            // The entry keeps the key it was stored with, so a later update does not blank it.
            song->key = searchKeyOf(song->name);
            QVariantList parameters{bookId,    song->name,     song->key,
                                    song->no,  song->multiTag, qint64(song->isAddendum ? 1 : 0),
                                    song->gId, song->bId};
            parameters << paths;
            db.execute(
                QStringLiteral("insert into Image(id, bookId, n, key, no, mt, a, gid, bid, ip, gp, bp, rp, "
                               "ts, fs) values(0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
                parameters);
        }
        // Kept in the same transaction as the entries: if the time were stored without them,
        // readBookFolder would take the folder as already read and skip it.
        db.execute(QStringLiteral("update Book set mt=? where name=?"), {modifyTime, name});
        co_return;
    });
}

// The stored time starts at 0, so an existing folder counts as newer. The row must be there before
// saveCustomBookScores runs, whose update by name would otherwise change nothing and still
// succeed.
QCoro::Task<> insertCustomBookRow(SongBookPtr book)
{
    // Built outside co_await: GCC 12 cannot keep a braced list alive across it.
    const QVariantList parameters{book->id, book->name, book->bookType};
    co_await executeOnFile(
        booksPath(),
        QStringLiteral("insert into Book(id, name, bookType, ts, oid, mt, categorys) values(?, ?, "
                       "?, 0, 9999, 0, '')"),
        parameters);
}
