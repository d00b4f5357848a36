#pragma once

#include "app/library/model/song.h"

#include <QSharedPointer>
#include <QString>

// One file of the download queue. It refers to the loaded score entry rather than a copy, so a
// downloaded score image sets that entry's stored image path.
struct DownloadTask
{
    static inline const QString kScore = QStringLiteral("歌谱");
    static inline const QString kSong = QStringLiteral("歌曲");
    static inline const QString kAccompaniment = QStringLiteral("伴奏");

    QString bookName;
    QString path;
    QString kind;
    bool done = false;
    SongPtr entry;

    // The line under the status: "附" for the appendix, the number, the title, a blank, the kind.
    QString caption() const;
};

// Held by pointer, so a worker waiting on its file keeps its task when the queue is rebuilt.
using DownloadTaskPtr = QSharedPointer<DownloadTask>;
