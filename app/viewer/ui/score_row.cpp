#include "app/viewer/ui/score_row.h"

#include "app/library/song_book_store.h"

QString ScoreRow::availableSongText(const Song& score)
{
    if (!SongBookStore::localSongFile(score).isEmpty())
        return QStringLiteral("离线歌曲");
    return score.gId >= 1 ? QStringLiteral("在线歌曲") : QString();
}

QString ScoreRow::availableAccompanimentText(const Song& score)
{
    if (!SongBookStore::localAccompanimentFile(score).isEmpty())
        return QStringLiteral("离线伴奏");
    return score.bId >= 1 ? QStringLiteral("在线伴奏") : QString();
}
