#pragma once

#include "app/library/model/song.h"

#include <QCoro/QCoroTask>
#include <QString>

class ShownScore;

// The local files of a score, as the delete menu names them.
enum class LocalFileKind
{
    image = 0,
    song = 1,
    accompaniment = 2,
    recording = 3
};

// The score screen's actions on local files: deleting those of the shown score or of its whole
// book, and saving the shown image elsewhere.
class ScoreLocalFiles
{
public:
    explicit ScoreLocalFiles(ShownScore* score);
    // Moves a file: copy, then delete the source only when the copy worked.
    static QString moveFile(const QString& source, const QString& target);
    // What a delete did: a file went, a file was kept because it lies outside the data folder,
    // or there was none.
    enum class Deletion
    {
        deleted,
        refused,
        none
    };
    // Deleting local files: the displayed score alone, or every score of its book.
    Deletion deleteScoreFileOfKind(const SongPtr& score, LocalFileKind kind);
    void deleteBookFilesOfKind(LocalFileKind kind);
    QCoro::Task<> deleteLocalFiles(LocalFileKind kind, bool wholeBook);
    void confirmLocalFileDeletion(LocalFileKind kind);
    QCoro::Task<bool> saveScoreImageAs();

private:
    ShownScore* m_score;
};
