#pragma once

#include "app/library/model/result_row.h"
#include "app/library/model/song.h"

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <nlohmann/json.hpp>

struct SongBook;
// Books are shared by identity: the book list owns them, pages and events hold the same
// objects, and a book that a reload dropped stays valid for whoever still holds it.
using SongBookPtr = QSharedPointer<SongBook>;

// A song book: a row of table Book of "books.db" or a record of the catalogue service.
struct SongBook
{
    SongBook(qint64 id, const QString& name, qint64 bookType);

    qint64 id = 0;
    QString name;
    // 0 common book, 1 other book, 2 custom book.
    qint64 bookType = 0;
    QString remark;
    QString categorys;
    // Below 1 for a custom book.
    qint64 timestamp = 0;
    // Below 1: hidden from the book chooser.
    qint64 orderIndex = 99;
    // Milliseconds since the epoch of the book's folders at the last folder scan.
    qint64 modifyTime = 0;
    bool isFollowed = false;
    qint64 customOrder = 99;
    // Unix seconds; 0 = never loaded.
    qint64 songsLoadedAt = 0;
    qint64 changedAt = 0;
    // Counts the catalogue's changes to the book, and which of them the loaded list has seen.
    // Seconds alone cannot tell a change from a load made in the same second.
    quint64 changeCount = 0;
    quint64 loadedChangeCount = 0;
    QList<SongPtr> songs;

    static constexpr qint64 kCustomBookType = 2;

    bool isCustom() const { return timestamp < 1; }

    // A row of table Book; null with the reason when id, name or booktype are missing or mistyped.
    static SongBookPtr fromRow(const ResultRow& row, QString* error = nullptr);
    // A record of the catalogue service; "id", "name" and "bookType" are required.
    static SongBookPtr fromJson(const nlohmann::ordered_json& json, QString* error = nullptr);
};
