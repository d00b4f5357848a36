#pragma once

#include <QSharedPointer>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// The score entry a play-list item belongs to; the library defines it, the record only holds it.
struct Song;
using SongPtr = QSharedPointer<Song>;

// One online audio item: a sung recording (type 0) or an accompaniment (type 1) of a score.
struct Music
{
    static constexpr int kTypeSong = 0;
    static constexpr int kTypeAccompaniment = 1;

    qint64 musicId = 0;
    qint64 imageId = 0;
    qint64 bookId = 0;
    QString name;
    int type = kTypeSong;
    QString singer;
    // The like count as the service formats it, shown unchanged.
    QString zan;
    std::optional<QString> referredBy;
    std::optional<QString> referredTime;
    qint64 songListId = 0;
    qint64 no = 0;
    bool isAddendum = false;
    // 0 rejected, 1 released, 2 to 4 waiting for review.
    int state = 1;
    qint64 size = 0;
    bool isFavorite = false;
    bool isZan = false;

    // In memory only: the catalogue entry of imageId (with its book name) and the local file.
    SongPtr scoreEntry;
    std::optional<QString> localFile;

    // Fails when a required key is missing or null, or any key holds another JSON type.
    // "musicName" must hold a text; its value is not kept.
    static std::optional<Music> fromJson(const nlohmann::ordered_json& json, QString* error);
};
