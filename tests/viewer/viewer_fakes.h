#pragma once

#include "app/library/model/song.h"
#include "app/library/model/song_book.h"
#include "app/viewer/score_outputs.h"
#include "app/viewer/score_playback.h"

#include <QStringList>

// Records what the score screen sends to its outputs and its recorder. Each interface is
// served on its own, so a test offers only the ones it names.
class RecordedScoreOutputs : public ScoreProjection,
                             public ScoreFolderOpener,
                             public ScorePrinting,
                             public ScoreRecording
{
public:
    void startProjection() override { calls << QStringLiteral("startProjection"); }
    void closeProjectionWindows() override { calls << QStringLiteral("closeProjectionWindows"); }
    void openScoreFolder(const SongPtr&) override { calls << QStringLiteral("openScoreFolder"); }
    void printScore(const SongPtr&) override { calls << QStringLiteral("printScore"); }
    void startRecording() override { calls << QStringLiteral("startRecording"); }
    QCoro::Task<> stopRecording() override
    {
        calls << QStringLiteral("stopRecording");
        co_return;
    }
    QStringList calls;
};

// A score of a book, as the book's list holds it.
inline SongPtr makeScore(const SongBookPtr& book, qint64 id, qint64 no, const QString& letters = QString(),
                         bool appendix = false, const QString& title = QString())
{
    auto song = SongPtr::create();
    song->id = id;
    song->bookId = book ? book->id : 0;
    song->no = no;
    song->multiTag = letters;
    song->isAddendum = appendix;
    song->name = title.isEmpty() ? QStringLiteral("诗歌%1%2").arg(no).arg(letters) : title;
    song->bookName = book ? book->name : QString();
    if (book)
        book->songs.append(song);
    return song;
}
