/*
 * Builds the FTS5 index for words of one or two characters and prepares the words that are matched
 * against it. ensureShortWordsIndex creates the table and its triggers, fills it in batches and
 * commits it all as one transaction, so a table that exists has been filled completely. From then
 * on the triggers carry each change of table words into the index. fitsShortWordsIndex and
 * shortWordsMatch serve lyricSearchStatement, which can do without the index.
 */
#include "app/library/short_words_index.h"

#include "app/core/logger.h"
#include "app/library/char_pairs_tokenizer.h"

#include <QCoro/QCoroTimer>
#include <chrono>
#include <limits>

namespace {
// Rows indexed between two turns of the event loop: about 20 ms of lyrics.
constexpr int kBatchRows = 1000;

// A failed query counts as a missing table. FTS5 tables are listed in sqlite_master with type
// 'table' too, so this finds the index as well.
bool hasTable(Database& db, const QString& name)
{
    const QVariantList parameters{name};
    const auto result =
        db.rawQuery(QStringLiteral("select 1 from sqlite_master where type='table' and name=?"), parameters);
    return result.ok() && !result.isEmpty();
}

// "replace into words" removes the old row without a delete trigger, so the old text leaves the
// index before every insert, as it does for the trigram index.
QString indexDefinition()
{
    return QStringLiteral("create virtual table words_short_index using fts5(content, content='words', "
                          "content_rowid='id', tokenize='%1', detail='none');"
                          "create trigger words_short_index_before_insert before insert on words begin "
                          "insert into words_short_index(words_short_index, rowid, content) "
                          "select 'delete', id, content from words where id = new.id; end;"
                          "create trigger words_short_index_insert after insert on words begin "
                          "insert into words_short_index(rowid, content) values (new.id, new.content); end;"
                          "create trigger words_short_index_delete after delete on words begin "
                          "insert into words_short_index(words_short_index, rowid, content) "
                          "values ('delete', old.id, old.content); end;"
                          "create trigger words_short_index_update after update on words begin "
                          "insert into words_short_index(words_short_index, rowid, content) "
                          "values ('delete', old.id, old.content);"
                          "insert into words_short_index(rowid, content) values (new.id, new.content); end;")
        .arg(QLatin1String(kCharPairsTokenizer));
}

// Quoting keeps a word such as OR from being read as an FTS5 operator.
QString quoted(QString word)
{
    word.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + word + QLatin1Char('"');
}

// Fills the index in id order; each batch ends at the id of its last row.
QCoro::Task<bool> fillIndex(Database& db)
{
    qint64 after = std::numeric_limits<qint64>::min();
    for (;;) {
        // Skips 999 rows to find the id of the 1000th row after the last batch, so gaps between
        // ids do not change the batch size. For ids 1 to 2500 the batches end at 1000 and 2000.
        const QVariantList from{after, kBatchRows - 1};
        const auto last = db.rawQuery(
            QStringLiteral("select id from words where id > ? order by id limit 1 offset ?"), from);
        if (!last.ok())
            co_return false;
        // Fewer than 1000 rows are left; they go in with one last statement, which may also insert
        // nothing.
        if (last.isEmpty()) {
            const QVariantList rest{after};
            co_return db.execute(QStringLiteral("insert into words_short_index(rowid, content) "
                                                "select id, content from words where id > ?"),
                                 rest);
        }
        const qint64 until = last.firstRow().value(QStringLiteral("id")).toLongLong();
        const QVariantList range{after, until};
        if (!db.execute(QStringLiteral("insert into words_short_index(rowid, content) "
                                       "select id, content from words where id > ? and id <= ?"),
                        range))
            co_return false;
        after = until;
        // Returns to the event loop once, while the transaction stays open.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }
}
} // namespace

// The counterpart of narrowsIndex with the same characters refused: one or two code points belong
// here, three or more there.
bool fitsShortWordsIndex(const QString& word)
{
    // LIKE ends a pattern at a NUL character, the index would not.
    if (word.contains(QLatin1Char('%')) || word.contains(QLatin1Char('_')) || word.contains(QChar(0)))
        return false;
    const qsizetype characters = word.toUcs4().size();
    return characters >= 1 && characters <= 2;
}

// Gives "a" AND "bc" for the words a and bc. An empty list gives an empty expression, so callers
// check for words first.
QString shortWordsMatch(const QStringList& words)
{
    QStringList phrases;
    for (const QString& word : words)
        phrases.append(quoted(word));
    return phrases.join(QStringLiteral(" AND "));
}

QCoro::Task<bool> ensureShortWordsIndex(Database& db)
{
    if (hasTable(db, QLatin1String(kShortWordsIndexTable)))
        co_return true;
    if (!hasTable(db, QStringLiteral("words")))
        co_return false;
    // Takes the write lock at once, so a database that is being written elsewhere fails here,
    // before anything has been created.
    if (!db.execute(QStringLiteral("BEGIN IMMEDIATE")))
        co_return false;
    bool filled = false;
    if (db.execute(indexDefinition()))
        filled = co_await fillIndex(db);
    if (!filled || !db.execute(QStringLiteral("COMMIT"))) {
        // Some SQLite errors end the transaction by themselves, and a ROLLBACK would then fail.
        // Rolling back also removes the new table and triggers, so a later call starts afresh.
        if (!db.inAutocommit())
            db.execute(QStringLiteral("ROLLBACK"));
        logError(QStringLiteral("ensureShortWordsIndex"),
                 QStringLiteral("the short-words index could not be built; short words are scanned"));
        co_return false;
    }
    co_return true;
}
