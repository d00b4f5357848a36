#pragma once

#include <QString>

// The particulars of a score read from the name of the image picked for upload.
namespace ScoreImageUpload {
struct ParsedName
{
    bool isAddendum = false;
    qint64 no = 0;
    QString multiTag;
    QString title;
};
// From the picked file's name (its last path component). A name without a number gives
// number 0 and the whole name without its extension as title.
ParsedName parseScoreFileName(const QString& path);
} // namespace ScoreImageUpload
