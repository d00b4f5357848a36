#pragma once

#include "app/library/model/song.h"

#include <QString>

// Where a score's image lies in the data folder: <root>/<book>/歌谱/<f><no><letters><title>.jpg.
// The book name and the file name are each reduced to one safe component, so a title with "/"
// or ".." stays in its book folder. "" when the score names no book.
QString scoreImagePath(const Song& score);
// The score's stored image path when it names a file that exists, else "".
QString existingStoredImagePath(const Song& score);
