#pragma once

#include "app/songs/model/parsed_lrc.h"

#include <QString>
#include <optional>

// How far an "[offset:" may move the lines, either way: a day, far beyond any song, so that
// adding it to a play position cannot overflow.
inline constexpr qint64 kMaxLrcOffsetMs = 24LL * 3600 * 1000;

// Reads an LRC text. Never fails: files from the field carry placeholders such as
// "[offset:+/-...]", so an offset that is not a whole number counts as 0 and the reason goes
// to warning for the caller's log.
ParsedLrc parseLrc(const QString& text, QString* warning = nullptr);

// The line of the position: the last of the lines with the greatest time not after
// position + offset; nullopt before the first line.
std::optional<LrcLine> findCurrentLine(const ParsedLrc& parsed, qint64 positionMs);
// The index of that line in parsed.lines, or -1.
int findCurrentLineIndex(const ParsedLrc& parsed, qint64 positionMs);
