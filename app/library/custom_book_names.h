#pragma once

#include "app/library/model/song_book.h"

#include <QList>
#include <QString>
#include <optional>

// What the files of a book folder tell by their names, and the category file of a custom book:
// plain text work with no file access, so it is tested and fuzzed on its own.

struct ScoreFileName
{
    bool isAddendum = false;
    qint64 no = 0;
    QString multiTag;
    QString title;
};

// A score image's base name (extension included): "f12b 奇异恩典.jpg" is appendix score 12,
// letters "b", title "奇异恩典"; "12.jpg" is score 12 titled "jpg". Nothing when no number is
// found or it does not fit.
std::optional<ScoreFileName> parseScoreImageName(const QString& baseName);
// An audio file's base name: appendix flag, number and letters only.
std::optional<ScoreFileName> parseScoreAudioName(const QString& baseName);

// The folder of the book of that name under the data root; "" when none can be made.
QString bookFolderPathIn(const QString& dataRoot, const QString& bookName);

// One element of an entry line of a category file: the scores numbered from..to (both
// included) with that appendix flag get the category.
struct CategoryRange
{
    QString category;
    bool isAddendum = false;
    qint64 from = 0;
    qint64 to = 0;
};

struct CategoryFile
{
    // In the order they are to be applied; after an error, those read before it.
    QList<CategoryRange> ranges;
    // The book's categorys text ("赞美|神的爱,感恩"), set only when the whole text was read.
    std::optional<QString> categorys;
    QString error;
};
CategoryFile readCategoryText(const QString& text);

// Applies a category text to the book; false (with the reason) when a number could not be read,
// in which case categorys keeps its old value and the categories set before stay.
bool applyCategoryText(SongBook& book, const QString& text, QString* error);
