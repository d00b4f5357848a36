/*
 * Finds scores by title or by lyrics and prepares the texts around a search. A term is split into
 * words, a statement builder turns the words into SQL with bound values, and a coroutine runs that
 * on a kept database and turns the rows into songs. Title searches read books.db; lyric searches
 * ask the service first and read offline.db only when the request fails. Both builders add their
 * values in the order of the question marks, so a new condition must add its text and its value at
 * the same point. The history functions read and write one string of bracketed terms.
 */
#include "app/library/score_search.h"

#include "app/core/logger.h"
#include "app/core/preference_keys.h"
#include "app/library/database_access.h"
#include "app/library/short_words_index.h"
#include "app/library/song_book_list.h"
#include "app/library/song_book_store.h"
#include "app/service/image_api.h"

namespace {
// Counts the newest term too: addToSearchHistory writes that one first and stops at the 22nd
// earlier piece, which leaves room for 21 old ones.
constexpr int kHistoryLimit = 22;

QString booksPath()
{
    return databaseFilePath(QLatin1String(kBooksDatabase));
}

QString personalPath()
{
    return databaseFilePath(QLatin1String(kPersonalDatabase));
}

// The text begins with "and", so it may only follow a condition that is already there, and ends
// with a blank so that more can be appended. The alias a is table Image in both statements.
QString filterCondition(SearchFilter filter)
{
    switch (filter) {
    case SearchFilter::withSong:
        return QStringLiteral("and a.gid>0 ");
    case SearchFilter::withAccompaniment:
        return QStringLiteral("and a.bid>0 ");
    case SearchFilter::none:
        break;
    }
    return QString();
}

// A percent sign or underscore inside the word keeps its LIKE meaning, which is why narrowsIndex
// turns such words away from the index.
QString likeWord(const QString& word)
{
    return QLatin1Char('%') + word + QLatin1Char('%');
}

// A word can narrow the substring index only when it has three characters or more and holds no
// LIKE wildcard, which the index would read literally, nor a NUL character, where LIKE ends a
// pattern.
bool narrowsIndex(const QString& word)
{
    if (word.contains(QLatin1Char('%')) || word.contains(QLatin1Char('_')) || word.contains(QChar(0)))
        return false;
    // Counts code points, not QChar units: a character outside the basic plane takes two units in
    // a QString but is one character to the index.
    return word.toUcs4().size() >= 3;
}

// Makes the word a quoted FTS5 string, so that nothing in it is read as query syntax. Inner quotes
// are doubled: a"bc becomes "a""bc".
QString indexPhrase(QString word)
{
    word.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + word + QLatin1Char('"');
}

// Looks both tables up in one query. Each row can switch on one flag, in whatever order the rows
// come; without rows both stay false and lyricSearchStatement works with LIKE alone.
WordsIndexes wordsIndexesOf(Database& db)
{
    const QString substring = QString::fromLatin1(kWordsIndexTable);
    const QString shortWords = QString::fromLatin1(kShortWordsIndexTable);
    const QVariantList parameters{substring, shortWords};
    const auto result = db.rawQuery(
        QStringLiteral("select name from sqlite_master where type='table' and name in (?, ?)"), parameters);
    WordsIndexes indexes;
    for (const ResultRow& row : result.rows) {
        const QString name = row.value(QStringLiteral("name")).toString();
        indexes.substring = indexes.substring || name == substring;
        indexes.shortWords = indexes.shortWords || name == shortWords;
    }
    return indexes;
}
} // namespace

QStringList splitSearchTerm(const QString& term)
{
    QString text = term.trimmed();
    // U+3000 is the blank that Chinese input methods type. Only it and the plain blank separate
    // words; a tab between two letters stays inside its word.
    text.replace(QChar(0x3000), QLatin1Char(' '));
    QStringList words;
    for (const QString& piece : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // SkipEmptyParts drops only pieces of length zero; a piece made of other white space, such
        // as a lone tab, is dropped here.
        if (!piece.trimmed().isEmpty())
            words.append(piece);
    }
    return words;
}

// Moves a repeated term to the front instead of listing it twice: "<a><b><c>" with the term b
// becomes "<b><a><c>". A blank term leaves the history as it was.
QString addToSearchHistory(const QString& history, const QString& term)
{
    const QString trimmed = term.trimmed();
    if (trimmed.isEmpty())
        return history;
    QString old = history;
    old.remove(QLatin1Char('<') + term + QLatin1Char('>'));
    QString text = QLatin1Char('<') + term + QLatin1Char('>');
    int kept = 0;
    for (const QString& piece : searchHistoryTerms(old)) {
        if (++kept >= kHistoryLimit)
            break;
        text += QLatin1Char('<') + piece.trimmed() + QLatin1Char('>');
    }
    return text;
}

// Either bracket ends the current piece, so the gap between ">" and "<" gives an empty piece,
// which is dropped. The order of the text is kept.
QStringList searchHistoryTerms(const QString& history)
{
    QStringList terms;
    QString piece;
    for (const QChar c : history) {
        if (c == QLatin1Char('<') || c == QLatin1Char('>')) {
            if (!piece.trimmed().isEmpty())
                terms.append(piece);
            piece.clear();
        } else {
            piece.append(c);
        }
    }
    // Text after the last bracket, or a history without brackets, still counts as a term.
    if (!piece.trimmed().isEmpty())
        terms.append(piece);
    return terms;
}

void saveSearchHistory(const QString& term)
{
    if (term.trimmed().isEmpty())
        return;
    PrefKeys::SearchHistory.set(addToSearchHistory(PrefKeys::SearchHistory.get(), term));
}

// Keeps one flag for each QChar of the text and then writes runs of equal flags. Words that
// overlap or touch therefore share one run: "ab" and "bc" in "abcd" give a single red "abc"
// followed by a plain "d".
QString markSearchHits(const QString& text, const QStringList& words)
{
    // Hits are found on the plain text; the mark-up goes in afterwards, between escaped pieces.
    QList<bool> marked(text.size(), false);
    for (const QString& word : words) {
        // An empty word is found at every position and would not move the search forward, so the
        // loop below would never end.
        if (word.isEmpty())
            continue;
        for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + word.size())) {
            for (qsizetype i = at; i < at + word.size(); ++i)
                marked[i] = true;
        }
    }
    QString html;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype end = i;
        while (end < text.size() && marked[end] == marked[i])
            ++end;
        // Escaping comes after the hits are found, so a word such as "amp" cannot match inside an
        // entity, and before the line breaks, so that their tags survive.
        QString piece = text.mid(i, end - i).toHtmlEscaped();
        // The pair goes first; replacing the single line feed first would leave the carriage
        // return behind.
        piece.replace(QStringLiteral("\r\n"), QStringLiteral("<br/>"));
        piece.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
        if (marked[i])
            html += QStringLiteral("<font color=\"#ff0000\">") + piece + QStringLiteral("</font>");
        else
            html += piece;
        i = end;
    }
    return html;
}

// Joins one LIKE condition on key for each word, all of which must hold. Words that are empty
// after normalising are skipped; if none is left, the empty sql tells searchScoresByKey not to
// open the database.
SearchStatement keySearchStatement(qint64 bookId, const QStringList& words, SearchFilter filter)
{
    QString conditions;
    SearchStatement statement;
    qint64 total = 0;
    for (const QString& word : words) {
        const QString kept = normaliseSearchWords(word).trimmed();
        if (kept.isEmpty())
            continue;
        conditions += statement.parameters.isEmpty() ? QStringLiteral("key like ? ")
                                                     : QStringLiteral("and key like ? ");
        statement.parameters.append(likeWord(kept));
        // A quote counts twice, as it would once doubled into the statement.
        total += kept.size() + kept.count(QLatin1Char('\''));
    }
    if (statement.parameters.isEmpty())
        return statement;
    // Must come after the words, since the filter and the book condition both start with "and".
    // The book id is bound last to match its place in the text.
    conditions += filterCondition(filter);
    if (bookId != 0) {
        conditions += QStringLiteral("and a.bookId=? ");
        statement.parameters.append(bookId);
    }
    // The number taken off is the same for every row, so the order is that of length(key) itself.
    // For the words ab and cde it is 2 + 3 = 5. The outer join keeps entries whose book has no row
    // in personal.db; their IsFavorite is null, which sorts last under desc.
    statement.sql =
        QStringLiteral("select a.* from Image a left outer join db.Book b on a.bookId=b.BookId where ") +
        conditions + QStringLiteral(" order by length(key)-") + QString::number(total) +
        QStringLiteral(", b.IsFavorite desc,b.OrderIndex");
    return statement;
}

QCoro::Task<QList<SongPtr>> searchScoresByKey(qint64 bookId, QStringList words, SearchFilter filter)
{
    const SearchStatement statement = keySearchStatement(bookId, words, filter);
    QList<SongPtr> songs;
    if (statement.sql.isEmpty())
        co_return songs;
    const QString sql = statement.sql;
    const QVariantList parameters = statement.parameters;
    // The task is made before it is awaited: GCC 12 destroys the temporaries of an awaited call
    // with attached paths twice.
    const QStringList attached{personalPath()};
    // songs is captured by reference, which holds because this coroutine's frame stays alive until
    // the access below has been awaited. If the action does not run, the list simply stays empty.
    DatabaseAction action = [&songs, sql, parameters](Database& db) -> QCoro::Task<> {
        const auto result = db.rawQuery(sql, parameters);
        for (const ResultRow& row : result.rows) {
            QString error;
            SongPtr song = Song::fromRow(row, &error);
            if (!song) {
                logError(QStringLiteral("searchScoresByKey"), error);
                continue;
            }
            // The statement selects no book name, so it comes from the loaded books.
            const SongBookPtr book = SongBookStore::current()->bookById(song->bookId);
            if (!book)
                continue;
            song->bookName = book->name;
            songs.append(song);
        }
        // Makes the lambda a coroutine, as its Task return type needs, though it awaits nothing.
        co_return;
    };
    QCoro::Task<bool> access = withKeptDatabase(booksPath(), std::move(action), attached);
    co_await access;
    co_return songs;
}

// Builds an optional index lookup followed by one LIKE for each word. With both indexes, the words
// "abcd" and "xy" bind "abcd" in quotes for the match, then %abcd% and %xy%; the short word takes
// no part in the match. A word with a wildcard goes to neither list and is tested by LIKE alone.
SearchStatement lyricSearchStatement(qint64 bookId, const QStringList& words, SearchFilter filter,
                                     WordsIndexes indexes)
{
    SearchStatement statement;
    QString conditions;
    QStringList phrases;
    QStringList shortWords;
    for (const QString& word : words) {
        if (narrowsIndex(word))
            phrases.append(indexPhrase(word));
        else if (fitsShortWordsIndex(word))
            shortWords.append(word);
    }
    // Without the substring index a long word does not block the next branch: short words beside
    // it can still narrow the rows there.
    if (!phrases.isEmpty() && indexes.substring) {
        conditions += QStringLiteral("w.id in (select rowid from words_index where words_index match ?) ");
        statement.parameters.append(phrases.join(QStringLiteral(" AND ")));
    } else if (!shortWords.isEmpty() && indexes.shortWords) {
        // Only without a long word: the rows of a long word are few, while a common character's
        // list of rows, read beside them, would cost more than its LIKE on those few rows.
        conditions +=
            QStringLiteral("w.id in (select rowid from words_short_index where words_short_index match ?) ");
        statement.parameters.append(shortWordsMatch(shortWords));
    }
    // Runs over all the words again, including those already matched, because the index only
    // proposes rows.
    for (const QString& word : words) {
        if (word.isEmpty())
            continue;
        conditions += conditions.isEmpty() ? QStringLiteral("w.content like ? ")
                                           : QStringLiteral("and w.content like ? ");
        statement.parameters.append(likeWord(word));
    }
    if (conditions.isEmpty())
        return SearchStatement();
    conditions += filterCondition(filter);
    if (bookId != 0) {
        conditions += QStringLiteral("and a.bookId=? ");
        statement.parameters.append(bookId);
    }
    // The inner joins drop lyrics whose entry or book is not in books.db, while the outer join
    // keeps books without a row in personal.db. The alias bookName is read back by
    // searchSongWords.
    statement.sql =
        QStringLiteral("select a.*, b.name as bookName from words w join db.Image a on w.id=a.id "
                       "join db.Book b on a.bookId=b.id left outer join db2.Book c on a.bookId=c.BookId "
                       "where ") +
        conditions + QStringLiteral("order by c.IsFavorite desc, c.OrderIndex");
    return statement;
}

QCoro::Task<QList<SongPtr>> searchSongWords(qint64 bookId, QStringList words, SearchFilter filter)
{
    QList<SongPtr> songs;
    QStringList kept;
    for (const QString& word : words) {
        if (!word.isEmpty())
            kept.append(word);
    }
    // Stops before any database is opened when no word could form a condition.
    if (kept.isEmpty())
        co_return songs;
    // The order matters: the statement expects books.db as db and personal.db as db2.
    const QStringList attached{booksPath(), personalPath()};
    DatabaseAction action = [&songs, kept, bookId, filter](Database& db) -> QCoro::Task<> {
        // The statement is built inside the action because its form depends on which indexes the
        // opened file holds.
        const SearchStatement statement = lyricSearchStatement(bookId, kept, filter, wordsIndexesOf(db));
        const QString& sql = statement.sql;
        const QVariantList& parameters = statement.parameters;
        const auto result = db.rawQuery(sql, parameters);
        for (const ResultRow& row : result.rows) {
            QString error;
            SongPtr song = Song::fromRow(row, &error);
            if (!song) {
                logError(QStringLiteral("searchSongWords"), error);
                continue;
            }
            // The name comes from the query, so unlike in searchScoresByKey an entry is kept even
            // when its book is not loaded.
            song->bookName = row.value(QStringLiteral("bookName")).toString();
            songs.append(song);
        }
        co_return;
    };
    QCoro::Task<bool> access = withKeptDatabase(offlineDatabasePath(), std::move(action), attached);
    co_await access;
    co_return songs;
}

// Only a failed request leads to the stored words; a successful answer without hits is final. The
// filter is sent as its enum number, so those values are part of the request.
QCoro::Task<QList<SongPtr>> searchLyrics(qint64 bookId, QStringList words, QString loginName,
                                         SearchFilter filter)
{
    const auto result = co_await searchImagesOnline(loginName, bookId, static_cast<qint64>(filter),
                                                    words.join(QLatin1Char(' ')));
    if (!result.success())
        co_return co_await searchSongWords(bookId, words, filter);
    QList<SongPtr> songs;
    for (const ScoreSearchHit& hit : result.data()) {
        // The book is matched by name to get the local book id, and hits in books that are not
        // loaded are dropped.
        const SongBookPtr book = SongBookStore::current()->bookByName(hit.bookName);
        if (!book)
            continue;
        auto song = SongPtr::create();
        song->id = hit.id;
        song->name = hit.name;
        song->no = hit.no;
        song->multiTag = hit.multiTag;
        song->isAddendum = hit.isAddendum;
        song->gId = hit.gId;
        song->bId = hit.bId;
        song->bookId = book->id;
        song->bookName = hit.bookName;
        song->firstLetter = QString();
        songs.append(song);
    }
    co_return songs;
}
