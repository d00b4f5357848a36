/*
 * Loads and stores descriptions, lyrics and song words by id in the offline database. The three
 * loaders differ only in their statement and share one helper, which relies on each select naming
 * its column "content". The two savers write a whole row at a time.
 */
#include "app/library/offline_texts.h"

#include "app/library/database_access.h"

namespace {
// The statement is taken by value so that the coroutine holds its own copy while it is suspended.
QCoro::Task<QString> firstContent(QString sql, qint64 id)
{
    // Parameter lists are built outside co_await: GCC 12 cannot keep a braced list alive across it.
    const QVariantList parameters{id};
    const auto result = co_await queryDatabase(offlineDatabasePath(), sql, parameters);
    // A failed query and an absent row both end as "", so callers cannot tell them apart.
    if (!result.ok() || result.rows.isEmpty())
        co_return QString();
    const QVariant content = result.firstRow().value(QStringLiteral("content"));
    co_return content.isNull() ? QString() : content.toString();
}
} // namespace

QCoro::Task<QString> loadScoreDescription(qint64 catalogueId)
{
    co_return co_await firstContent(QStringLiteral("select content from description where id=?"),
                                    catalogueId);
}

QCoro::Task<QString> loadLrc(qint64 audioItemId)
{
    co_return co_await firstContent(QStringLiteral("select content from lrc where id=?"), audioItemId);
}

QCoro::Task<> saveLrc(qint64 audioItemId, QString text)
{
    const QVariantList parameters{audioItemId, text};
    // An existing text is overwritten, not added to, provided id is a unique key of the table.
    co_await executeOnFile(offlineDatabasePath(),
                           QStringLiteral("replace into lrc(id, content) values(?, ?)"), parameters);
}

QCoro::Task<> saveSongWords(qint64 catalogueId, QString text)
{
    const QVariantList parameters{catalogueId, text};
    co_await executeOnFile(offlineDatabasePath(),
                           QStringLiteral("replace into words(id, content) values(?, ?)"), parameters);
}

QCoro::Task<QString> readSongWordsOffline(qint64 catalogueId)
{
    co_return co_await firstContent(QStringLiteral("select content from words where id=?"), catalogueId);
}
