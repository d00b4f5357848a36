#pragma once

#include "app/library/model/result_row.h"

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

struct Song;
// Entries are shared by identity: pages, the score controller and the book's list hold the
// same object, and writers of the book name, collection name and paths change it in place.
using SongPtr = QSharedPointer<Song>;

// One score of one song book (a row of table Image of "books.db").
struct Song
{
    qint64 id = 0;
    qint64 bookId = 0;
    QString name;
    QString key;
    qint64 no = 0;
    QString multiTag;
    bool isAddendum = false;
    qint64 gId = 0;
    qint64 bId = 0;
    QString remark;
    qint64 numberOfStrokes = 0;
    QString firstLetter = QStringLiteral("*");
    QString category;
    qint64 timestamp = 0;
    qint64 fileSize = 0;
    bool isDeleted = false;
    std::optional<QString> collectionName;
    std::optional<QString> bookName;
    std::optional<QString> imagePath;
    std::optional<QString> songPath;
    std::optional<QString> accompanimentPath;
    std::optional<QString> recordingPath;
    // Set when the local paths changed and the row must be written back.
    bool pathsChanged = false;
    // In memory only: a recording of this score is stored.
    bool hasRecording = false;

    // A row of table Image, read by its declared column names. id, bookid, no, gid, bid and fs
    // must be integers and n, key and mt texts; otherwise null comes back and error says why.
    static SongPtr fromRow(const ResultRow& row, QString* error = nullptr);
    // A catalogue record of the service (also the body of a score change). Null with the
    // reason in error when a required key is missing or a value has the wrong kind.
    static SongPtr fromJson(const nlohmann::ordered_json& json, QString* error = nullptr);
    nlohmann::ordered_json toJson() const;

    // Same book, number, variant letters and appendix flag: the same score.
    bool isSameScore(const Song& other) const;
};

// The search key of a title: punctuation of every kind removed, 祢 read as 你 and 祂 as 他.
QString searchKeyOf(const QString& title);
// The two replacements alone, for the words a user searches with.
QString normaliseSearchWords(const QString& words);
