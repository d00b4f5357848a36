#pragma once

#include "app/library/offline_texts.h"

#include "app/library/model/song.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Finding scores by words of their title (the search key of table Image) or of their lyrics
// (the service first, then table words of "offline.db"). Words are always bound as
// parameters; without a word nothing runs and nothing is found.

enum class SearchFilter
{
    none = 0,
    withSong = 1,
    withAccompaniment = 2,
};

// A search's statement and its bound values; an empty statement when no word is left.
struct SearchStatement
{
    QString sql;
    QVariantList parameters;
};
// On "books.db" with "personal.db" attached as 'db'.
SearchStatement keySearchStatement(qint64 bookId, const QStringList& words, SearchFilter filter);
// The indexes over the words that an "offline.db" holds; older files may lack either.
struct WordsIndexes
{
    bool substring = false;
    bool shortWords = false;
};
// On "offline.db" with "books.db" as 'db' and "personal.db" as 'db2'. Words of three characters
// or more first narrow the rows through the substring index; without such a word, words of one or
// two characters narrow them through the short-words index. The LIKE conditions still decide.
SearchStatement lyricSearchStatement(qint64 bookId, const QStringList& words, SearchFilter filter,
                                     WordsIndexes indexes);

// The term trimmed, ideographic spaces read as blanks, split at blanks without empty pieces.
QStringList splitSearchTerm(const QString& term);

// The history text after a search for term: "<term>" first, then at most 21 earlier terms.
QString addToSearchHistory(const QString& history, const QString& term);
// The terms of a history text, newest first, without empty ones.
QStringList searchHistoryTerms(const QString& history);
// The preference "SearchHistory" with the term moved to the front.
void saveSearchHistory(const QString& term);

// The lyrics as HTML with every word marked red. The text and the words are escaped first, so
// mark-up in either stays text; line breaks become "<br/>".
QString markSearchHits(const QString& text, const QStringList& words);

// Entries whose search key holds every word, shortest key first, then followed books, then the
// user's book order; rows of books that are not loaded are dropped. bookId 0 searches all books.
QCoro::Task<QList<SongPtr>> searchScoresByKey(qint64 bookId, QStringList words, SearchFilter filter);
// Entries whose stored words hold every word, followed books first.
QCoro::Task<QList<SongPtr>> searchSongWords(qint64 bookId, QStringList words, SearchFilter filter);
// The service's lyric search, falling back to the stored words when the request fails.
QCoro::Task<QList<SongPtr>> searchLyrics(qint64 bookId, QStringList words, QString loginName,
                                         SearchFilter filter);

// Whether offline.db has the substring index over its words (older files do not).
inline constexpr const char kWordsIndexTable[] = "words_index";
