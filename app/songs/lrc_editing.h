#pragma once

#include <QString>
#include <optional>

// The text operations of the LRC editor. Lines are separated by LF; the cursor is a character
// offset, negative when the field has no selection (the first line is meant then).
namespace LrcEditing {
struct Edit
{
    QString text;
    int cursor = 0;
};

int cursorLine(const QString& text, int cursor);
// "mm:ss.hh" of a position, hundredths truncated; minutes take more digits from 100 on.
QString tagText(qint64 positionMs);
// Puts "[" + tag + "]" in front of the cursor's line; the cursor goes to the next line's start,
// or to 0 when there is none.
Edit addTag(const QString& text, int cursor, const QString& tag);
// Removes the first run of bracketed stamps from the cursor's line where it stands; nullopt
// when the line holds none.
std::optional<Edit> removeTag(const QString& text, int cursor);
// The first line holding the tag, from its first to its last character; nullopt when none does.
std::optional<std::pair<int, int>> lineSpanOf(const QString& text, const QString& tag);
} // namespace LrcEditing
