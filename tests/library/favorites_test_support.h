/*
 * Gives the favourites tests the same books twice: as rows in fresh catalogue and personal
 * database files, and as objects in the test's book store. The scores a test builds take their
 * book name from that store, so makeBooks has to come first. The rows a test leaves in a
 * favourites table can be read back as sorted text and compared.
 */
#pragma once

// A small catalogue and book list the favourites tests share.

#include "app/library/song_book_store.h"
#include "tests/library/library_test_support.h"
#include "tests/support/test_book_store.h"

#include <QCoro/QCoroTask>

namespace FavoritesTest {
// Book 1 "赞美诗" (scores 101 to 104), book 2 "新歌" (score 201), and book 3 "旧歌" (score 301),
// which stays out of the test's book list.
inline bool makeBooks(const TestBookStore& bookStore)
{
    const bool made = LibraryTest::makeCatalogue(QStringLiteral(
        "insert into Book(id,name,ts,oid) values(1,'赞美诗',1,5),(2,'新歌',1,1),(3,'旧歌',1,2);"
        "insert into Image(id,bookid,n,key,no,mt,a,gid,bid,ts,fs) values"
        "(101,1,'奇异恩典','',1,'',0,11,0,1,1),(102,1,'平安夜','',2,'',0,0,0,1,1),"
        "(103,1,'新的一天','',3,'a',0,12,0,1,1),(104,1,'附录歌','',4,'',1,0,0,1,1),"
        "(201,2,'晨光','',1,'',0,13,0,1,1),(301,3,'旧日','',1,'',0,0,0,1,1);"));
    if (!made || !LibraryTest::makePersonal())
        return false;
    // Name, stamp and order repeat the values of the Book rows above, so the list and the database
    // agree on books 1 and 2.
    for (auto [id, name, order] : {std::tuple{1, "赞美诗", 5}, std::tuple{2, "新歌", 1}}) {
        auto book = SongBookPtr::create(id, QString::fromUtf8(name), 0);
        book->timestamp = 1;
        book->orderIndex = order;
        bookStore->append(book);
    }
    return true;
}

inline SongPtr score(qint64 id, qint64 bookId, const QString& name, qint64 no = 1,
                     const QString& mt = QString(), bool addendum = false)
{
    auto song = SongPtr::create();
    song->id = id;
    song->bookId = bookId;
    song->name = name;
    song->no = no;
    song->multiTag = mt;
    song->isAddendum = addendum;
    // A book outside the current list, such as book 3, leaves the score's book name unset.
    if (const SongBookPtr book = SongBookStore::current()->bookById(bookId))
        song->bookName = book->name;
    return song;
}

// The live rows as "ImageId/ImageCode:CollectionId", sorted, so two sides compare as sets.
inline QStringList liveRows(const QString& path)
{
    QStringList rows;
    const auto result = LibraryTest::query(
        path, QStringLiteral("select ImageId, ImageCode, CollectionId from FavoriteImage where IsDeleted=0"));
    for (const ResultRow& row : result.rows) {
        const qint64 imageId = row.value(QStringLiteral("ImageId")).toLongLong();
        // An id of 0 means the row is known by its code instead: id 101 in collection 2 gives
        // "101:2", id 0 with code x gives "x:2". A row stored twice appears twice.
        rows << (imageId ? QString::number(imageId) : row.value(QStringLiteral("ImageCode")).toString()) +
                    QLatin1Char(':') + row.value(QStringLiteral("CollectionId")).toString();
    }
    rows.sort();
    return rows;
}
} // namespace FavoritesTest
