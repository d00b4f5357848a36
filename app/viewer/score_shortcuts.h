#pragma once

#include "app/library/model/song.h"

#include <QString>
#include <optional>

class ScoreController;

// The nine score shortcuts on F2 to F10: Ctrl and the key stores the shown score under
// "Shortcut" + the key's label, the key alone brings it back.
namespace ScoreShortcuts {
struct Target
{
    bool appendix = false;
    qint64 number = 0;
    QString letters;
    QString bookName;
};

// "f" for an appendix score, the number, the letters, "_", the book's name: f12b_赞美诗.
QString valueOf(const Song& score);
// Anchored at both ends, so every book name that was stored comes back whole.
std::optional<Target> parse(const QString& value);

QString preferenceKey(const QString& label);
// Stores the shown score and tells the user; nothing without a score or a book.
void store(const QString& label, const SongPtr& score);
// Shows the stored score; an empty or broken slot does nothing and says nothing.
void recall(const QString& label, ScoreController& controller);
} // namespace ScoreShortcuts
