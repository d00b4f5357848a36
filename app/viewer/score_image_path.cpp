/*
 * Builds from a score's own fields the path where its image belongs, and checks whether the path
 * it has stored still names a file.
 */
#include "app/viewer/score_image_path.h"

#include "app/core/paths.h"

QString scoreImagePath(const Song& score)
{
    const QString book = score.bookName.value_or(QString());
    if (book.isEmpty())
        return QString();
    // Number 12 with letters "b" gives "12b" and the title, then ".jpg"; the appendix flag makes
    // it "f12b".
    const QString fileName = (score.isAddendum ? QStringLiteral("f") : QString()) +
                             QString::number(score.no) + score.multiTag + score.name + QStringLiteral(".jpg");
    return joinPath(dataRootPath(), safeNameComponent(book), QStringLiteral("歌谱"),
                    safeNameComponent(fileName));
}

QString existingStoredImagePath(const Song& score)
{
    const QString stored = score.imagePath.value_or(QString());
    return isFilePath(stored) ? stored : QString();
}
