#pragma once

#include "app/library/book_folder_names.h"
#include "app/library/model/song.h"
#include "app/library/model/song_book.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>
#include <memory>

struct QueryResult;

// The song books and where their files lie in the data folder. Each book has a folder named
// like the book, with "歌谱" (score images), "歌曲" (songs), "伴奏" (accompaniments) and "录音"
// (recordings); downloaded audio of online songs lies under "music". Names from outside reach
// a path only as one safe component each, so a title with "/" or ".." stays in its book folder.
//
// The store owns the books in display order; pages, controllers and events hold the same
// objects, and a book that a reload drops stays valid for them. It is served through the
// Registry; a test builds its own by serving a new one.
class SongBookStore : public QObject, public std::enable_shared_from_this<SongBookStore>
{
    Q_OBJECT
public:
    SongBookStore();

    // The served store; one is made and served at the first look-up when none is.
    static std::shared_ptr<SongBookStore> current();

    const QList<SongBookPtr>& books() const { return m_books; }
    // The list itself, for a test that lays out its books in an order of its own; nothing is
    // announced.
    QList<SongBookPtr>& editableBooks() { return m_books; }
    SongBookPtr bookById(qint64 id) const;
    SongBookPtr bookByName(const QString& name) const;
    bool contains(const SongBookPtr& book) const;
    // The entry of "books.db" with that catalogue id, its book name taken from the loaded
    // books; null when no row has the id.
    QCoro::Task<SongPtr> scoreById(qint64 catalogueId);
    // The catalogue entries of these ids by id, read in one query off the UI thread; ids with no
    // entry are missing from the answer.
    QCoro::Task<QHash<qint64, SongPtr>> scoresByIds(QList<qint64> catalogueIds);
    // Entries that have a recording, by book and number, with book names where the book is loaded.
    QCoro::Task<QList<SongPtr>> recordedScores();
    // A score of a loaded book by its identity: number, appendix flag and variant letters.
    static SongPtr scoreOf(const SongBookPtr& book, qint64 no, bool isAddendum, const QString& multiTag);
    static bool isScore(const Song& score, qint64 no, bool isAddendum, const QString& multiTag);

    void append(const SongBookPtr& book);
    void remove(const SongBookPtr& book);
    // Followed books first; then, within one order group, the smaller orderIndex; else the
    // smaller customOrder.
    void sort();

    // Rebuilds the list from table Book of "books.db" and the followed books of "personal.db".
    // A newer reload makes an older one that is still waiting stop adding books.
    QCoro::Task<> reload();
    QCoro::Task<> applyFollowedBooks();

    // Loads the book's entries when they were never loaded or the book changed since; otherwise
    // does nothing. A second call during a load returns at once and sees the list fill.
    QCoro::Task<> loadSongsIfStale(SongBookPtr book);
    // The catalogue changed the book now: its next load reads it again, even within the second
    // of the last load.
    void markChanged(const SongBookPtr& book);

    // The steps of a load: the rows of table Image, the files that are gone, the book's folder
    // (a custom book found there joins the store), its category file, then the order.
    QCoro::Task<> loadBookSongs(SongBookPtr book);
    // Appends the entries of table Image; answers whether the table gave any row.
    static QCoro::Task<bool> loadBookScores(SongBookPtr book);
    // Forgets local paths whose files are gone and writes that back (without waiting).
    static void checkBookFiles(const SongBookPtr& book);
    // Reads the book's folder into its entries; the writes to "books.db" start without waiting.
    void loadSongsFromDirectory(const SongBookPtr& book);
    // Main entries before appendix entries, then by number, then by variant letters.
    static bool compareScores(const Song& left, const Song& right);
    static bool compareBooks(const SongBook& left, const SongBook& right);

    static constexpr QStringView kScoreFolder = BookFolderNames::kScores;
    static constexpr QStringView kSongFolder = BookFolderNames::kSongs;
    static constexpr QStringView kAccompanimentFolder = BookFolderNames::kAccompaniments;
    static constexpr QStringView kRecordingFolder = BookFolderNames::kRecordings;

    // <root>/<book>.
    static QString bookFolderPath(const QString& bookName);
    // <root>/<book>/歌谱/<f><no><letters><title>.jpg; "" when the score names no book.
    static QString scoreImagePath(const Song& score);
    // The same under a root taken beforehand, for work off the UI thread.
    static QString scoreImagePathUnder(const Song& score, const QString& root);
    // The score's stored image path when it names a file that exists, else "".
    static QString existingStoredImagePath(const Song& score);
    // The stored song path when that file exists, else the downloaded audio of the song id; ""
    // when neither.
    static QString localSongFile(const Song& score);
    static QString localAccompanimentFile(const Song& score);
    static QString localSongFileUnder(const Song& score, const QString& root);
    static QString localAccompanimentFileUnder(const Song& score, const QString& root);
    // <root>/<book>/录音/<f><no><letters> <title>.m4a; "" when the score names no book.
    static QString recordingFilePath(const Song& score);
    // <root>/music/<id div 1000>/<id>.mp3, the downloaded audio of an online song.
    static QString songAudioPathFor(qint64 songId, const QString& root);

Q_SIGNALS:
    // Books were added, removed, reordered or read again.
    void booksChanged();
    // The book's entries were loaded again or the catalogue changed it.
    void bookChanged(const SongBookPtr& book);

private:
    void fillBookName(Song& score) const;
    // The scores of the rows, book names filled in; a row that is no score is logged under
    // operation and left out.
    QList<SongPtr> scoresOf(const QueryResult& result, const QString& operation) const;

    QList<SongBookPtr> m_books;
    quint64 m_reloadGeneration = 0;
};
